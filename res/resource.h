// Resource and command numbers of the viewer, shared by the resource script
// and the code. The numbers are part of the program's outside behaviour
// (string ids appear in error boxes, commands in the accelerator table).
#pragma once

// Strings that name resources and captions.
#define IDS_APPNAME 100   // "Brisel": class menu, icon and accelerator table
#define IDS_ABOUT 200     // "About..." of the system menu
#define IDS_CAPTION 300   // product name and version, caption of error boxes
#define IDS_HELP_FIRST 0  // help topic names are strings 0 to 9

// Error ids: string-table numbers.
#define ERR_UNKNOWN 400
#define ERR_INTERNAL 401
#define ERR_NODOC 402
#define ERR_NOPAGE 403
#define ERR_NOMEM 404
#define ERR_PRINTER 405
#define ERR_NOCHAPPAGE 406
#define ERR_LOCK 407
#define ERR_LIMITS 408
#define ERR_SYNTAX 409
#define ERR_PAGING 410
#define IDS_MASTERNAME 411
#define IDS_LISTCLASS 412
#define ERR_FILE 413
#define ERR_SEEK 414
#define ERR_OPEN 415
#define ERR_CLOSE 416
#define ERR_READ 417
#define ERR_WRITE 418
#define ERR_NULLHANDLE 419
#define ERR_VOLUME 420
#define IDS_PAGESFOUND 421
#define IDS_DOCSFOUND 422
#define IDS_PAGERANGE 423
#define IDS_UPTO 424
#define IDS_CHAPTER 425
#define ERR_LISTBOX 426
#define IDS_CHAPT 427
#define IDS_TOC 428
#define IDS_APPENDIX 429
#define IDS_PREFACE 430
#define IDS_INDEX 431
#define IDS_GLOSSARY 432
#define IDS_PAGE 433
#define ERR_PRINT_UNKNOWN 434
#define ERR_PRINT_APPABORT 435
#define ERR_PRINT_USERABORT 436
#define ERR_PRINT_DISK 437
#define ERR_PRINT_MEMORY 438
#define ERR_PRINT_START 439
#define ERR_PRINT_ABORTED 440
#define ERR_VERSION 441
#define IDS_CHAPTERPAGE 442
#define ERR_VOLUME_OPEN 448
#define IDS_PAGEFILE_EMPTY 450
#define IDS_PAGEFILE_NOPAGES 451
#define IDS_NO_DIRECTORY 452

// Boxes of the keyword search: texts and their captions.
#define IDS_STOPWORD_ENTRY 470     // " Sorry, an Entry of just STOP Words %s"
#define IDS_STOPWORD_FILL 471
#define IDS_STOPWORD_CAPTION 472
#define IDS_LIST_EMPTY 473
#define IDS_LIST_EMPTY_CAPTION 474
#define IDS_LIST_TOO_LARGE 475
#define IDS_LIST_TOO_LARGE_CAPTION 476
#define IDS_STOPWORD_NARROW 477
#define IDS_STOPWORD_NARROW_CAPTION 478
#define IDS_LIMITS_EMPTY_CAPTION 479  // the empty list after new limits
#define IDS_ACRONYM_OLD 480

// The box of a search by number or a choice of limits that finds nothing.
#define IDS_NOMATCH_CAPTION 481
#define IDS_NOMATCH_NUMBERS 482
#define IDS_NOMATCH_LIMITS 483

// The clipboard copy's boxes.
#define IDS_CLIP_CAPTION 490   // "CLIPBOARD ERROR"
#define IDS_CLIP_INVALID 491
#define IDS_CLIP_OPEN 492
#define IDS_CLIP_MEMORY 493

// Printing: message N of the print dialog and engine is string
// IDS_PRINT_MESSAGE + N; the spooler's results and the captions follow.
#define IDS_PRINT_MESSAGE 3000
#define IDS_PRINT_CAPTION 2900          // "PRINT ERROR"
#define IDS_PRINT_STOPPED_CAPTION 2901  // "PRINTING STOPPED"
#define IDS_PRINT_TERMINATED 2902
#define IDS_PRINT_SPOOL_ABORTED 2903    // -3
#define IDS_PRINT_SPOOL_MEMORY 2904     // -5
#define IDS_PRINT_SPOOL_DISK 2905       // -4
#define IDS_PRINT_SPOOL_ABORTING 2906   // -2
#define IDS_PRINT_SPOOL_GENERAL 2907    // -1
#define IDS_PRINT_SPOOL_OTHER 2908
#define IDS_PRINT_NOSTART 2909

// Menu commands.
#define CMD_ABOUT 200
#define CMD_OPEN 257
#define CMD_NEXTDOC 258
#define CMD_PREVDOC 259
#define CMD_INFO 260
#define CMD_HELP 261
#define CMD_PRINT 263
#define CMD_QUIT 264
#define CMD_COPY 513
#define CMD_PREFACE 771
#define CMD_TOC 772
#define CMD_ABSPAGE 773
#define CMD_CHAPPAGE 774
#define CMD_APPENDIX 775
#define CMD_INDEX 776
#define CMD_GLOSSARY 777
#define CMD_ZOOMIN 785
#define CMD_ZOOMOUT 786
#define CMD_NORMAL 787
#define CMD_MICROFILM 788
#define CMD_DOCSEARCH 1025
#define CMD_NEXTFOUND 1026
#define CMD_PREVFOUND 1027
#define CMD_ANNOTATE 1281
#define CMD_ADDBOOKMARK 1282
#define CMD_DELBOOKMARK 1283
#define CMD_MARKS 1284
#define CMD_MARK_FIRST 1285

// Controls of the About box.
#define IDC_ABOUT_LOGO 99

// Controls of the document selection dialog.
#define IDC_DOC_NAMELABEL 100
#define IDC_DOC_NAME 101
#define IDC_DOC_DIRECTORY 11
#define IDC_DOC_FILES 12
#define IDC_DOC_OPENVOL 117
#define IDC_DOC_KEYWORDLIST 16
#define IDC_DOC_NUMBERLIST 17
#define IDC_DOC_ALLLIST 18
#define IDC_DOC_BOOKMARKED 19
#define IDC_DOC_LIST 10
#define IDC_DOC_HELP 13
#define IDC_DOC_BYKEYWORD 14
#define IDC_DOC_BYNUMBER 15
#define IDC_DOC_DIRTEXT 25
#define IDC_DOC_FRAME 119

// Controls of the document search and global search dialogs.
#define IDC_SRCH_FIELD 60
#define IDC_SRCH_GOTO 61
#define IDC_SRCH_ADD 62
#define IDC_SRCH_KEYWORDS 63
#define IDC_SRCH_COUNT 64
#define IDC_SRCH_FOUND 65
#define IDC_SRCH_REVERT 66
#define IDC_SRCH_DELETE 67
#define IDC_SRCH_CLEARBEFORE 68
#define IDC_SRCH_EXPAND 69
#define IDC_SRCH_LIMITS 70
#define IDC_SRCH_HELP 71
#define IDC_SRCH_NUMBERS 72
#define IDC_SRCH_TITLES 73
#define IDC_SRCH_GLOBALLIMITS 74
#define IDC_SRCH_CLEARLIMITS 75

// Controls of the document search limits dialog.
#define IDC_SLIM_CONTENTS 70
#define IDC_SLIM_PREFACE 71
#define IDC_SLIM_APPENDIX 72
#define IDC_SLIM_INDEX 73
#define IDC_SLIM_GLOSSARY 74
#define IDC_SLIM_ABSOLUTE 75
#define IDC_SLIM_FROM 76
#define IDC_SLIM_TO 77
#define IDC_SLIM_CHAPTERS 78
#define IDC_SLIM_FROMCHAPTER 79
#define IDC_SLIM_TOCHAPTER 80
#define IDC_SLIM_PREFACERANGE 81
#define IDC_SLIM_CONTENTSRANGE 82
#define IDC_SLIM_APPENDIXRANGE 83
#define IDC_SLIM_INDEXRANGE 84
#define IDC_SLIM_GLOSSARYRANGE 85
#define IDC_SLIM_PAGECOUNT 86
#define IDC_SLIM_HELP 87

// Controls of the search by number and the global search limits.
#define IDC_NUM_FIELD 26
#define IDC_NUM_RESET 25
#define IDC_NUM_HELP 27
#define IDC_LIM_FUNCTIONS 56
#define IDC_LIM_TYPES 55
#define IDC_LIM_ALLFUNCTIONS 57
#define IDC_LIM_ALLTYPES 58
#define IDC_LIM_HELP 59

// Controls of the file-open dialog.
#define IDC_OPEN_NAMELABEL 400
#define IDC_OPEN_NAME 401
#define IDC_OPEN_FILESLABEL 402
#define IDC_OPEN_DIRECTORY 403
#define IDC_OPEN_FILES 404
#define IDC_OPEN_OPEN 405
#define IDC_OPEN_CANCEL 406

// Controls of the help and information dialogs.
#define IDC_HELP_TOPICS 21
#define IDC_HELP_TEXT 22
#define IDC_INFO_LOGO 94
#define IDC_INFO_TITLE 92
#define IDC_INFO_CREATED 96
#define IDC_INFO_VERSION 95
#define IDC_INFO_MARKS 101

// Controls of the page and chapter dialogs.
#define IDC_PAGE_FIELD 50
#define IDC_PAGE_HELP 51
#define IDC_CHAP_NAME 40
#define IDC_CHAP_LIST 41
#define IDC_CHAP_PAGE 42
#define IDC_CHAP_HELP 43

// The marks dialogs and the annotation editor.
#define IDS_BOOKMARK_LABEL 301
#define IDS_ANNOTATION_LABEL 302
#define IDC_GOTO_MENU 101
#define IDC_GOTO_BOOKMARKS 102
#define IDC_GOTO_ANNOTATIONS 103
#define IDC_GOTO_BOTH 104
#define IDC_GOTO_HELP 105
#define IDC_GOTO_LIST 106
#define IDC_GOTO_GO 107
#define IDC_GOTO_DONE 108
#define IDC_NAME_EDIT 261
#define IDC_NAME_MENU 262
#define IDC_NAME_LABEL 263
#define IDC_FIND_EDIT 262
#define IDC_CLOSE_LABEL 91
#define IDC_CLOSE_NAME 92
#define IDC_CLOSE_MENU 93
#define IDC_CLOSE_DISCARD 94
#define IDC_CLOSE_CANCEL 95
#define IDC_CLOSE_OK 96
#define IDC_IMPORT_OK 263
#define IDC_IMPORT_LIST 264
#define IDC_EDITOR_TEXT 257
#define IDC_ABORT_TITLE 100
#define CMD_AN_HELP 101
#define CMD_AN_DELETE 103
#define CMD_AN_IMPORT 104
#define CMD_AN_SAVE 105
#define CMD_AN_PRINT 106
#define CMD_AN_CLOSE 107
#define CMD_AN_UNDO 201
#define CMD_AN_CUT 202
#define CMD_AN_COPY 203
#define CMD_AN_PASTE 204
#define CMD_AN_CLEAR 205
#define CMD_AN_FIND 301
#define CMD_AN_FINDNEXT 302
// Controls of the print dialog and its progress box.
#define IDC_PRT_ALL 30
#define IDC_PRT_FROM 31
#define IDC_PRT_FIRST 32
#define IDC_PRT_LAST 33
#define IDC_PRT_TOTAL 34
#define IDC_PRT_CHAPTERS 35
#define IDC_PRT_COPIES 36
#define IDC_PRT_PRINTER 37
#define IDC_PRT_HELP 38
#define IDC_PRTABORT_PAGE 5
