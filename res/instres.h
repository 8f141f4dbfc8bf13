// Resource and control ids of the installer's resource script install.rc.
#pragma once

#define IDC_INST_DESTINATION 111
#define IDC_INST_DISKNAME 114
#define IDC_INST_TODIR 115
#define IDC_INST_FILE 116
#define IDC_INST_COMPONENT 118
#define IDC_INST_GAUGE 123
#define IDC_INST_FONTFILE 124

// Commands each step posts to its own dialog to drive itself.
#define IDM_INST_NEXTFILE 201
#define IDM_INST_NEXTICON 202
#define IDM_INST_COPYFONTS 203
