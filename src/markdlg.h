// The windows of the marks beyond the Mark menu: the Marks in Document
// dialog, the naming dialogs and the annotation editor with its import and
// printing.
#pragma once

#include <windows.h>

#include <string>

#include "src/instance.h"

namespace ant {
struct AntContext;
}

// Marks in Document (F9).
void CommandMarks(HWND main, InstanceState& state);
// Save Mark: asks for the name of a new bookmark (or of an annotation) and
// keeps the "Add to Menu" choice as that kind's default. False on Cancel.
bool NameMark(HWND owner, ant::AntContext& ctx, bool bookmark, std::string& name);
// Close Annotation: 1 save under `name`, 0 go on editing, -1 discard.
int CloseQuestion(HWND owner, ant::AntContext& ctx, std::string& name);
// The editor's Find: false on Cancel.
bool AskFindText(HWND owner, std::string& text);

// The annotation editor (qdanedit). Annotate (Ctrl+N) opens it for the
// question mark or the selected annotation; a double click on either does
// the same. Only one is open at a time; it runs until it is closed.
void CommandAnnotate(HWND main, InstanceState& state);
void AnnotationEditorOpen(HWND main, InstanceState& state, int page, int y);
bool AnnotationEditorIsOpen();
// Before the program ends: an open editor closes as its Close command
// closes it, asking about a changed note. False when the user goes on
// editing.
bool AnnotationEditorClose();
// The editor's Import: an annotation of any annotation file inserted into
// `edit` at the caret.
void AnnotationImport(HWND editor, HWND edit);
// The editor's Print: the lines of `edit` on the printer of WIN.INI.
void AnnotationPrint(HWND edit, HWND editor);
