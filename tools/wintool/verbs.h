// The driver's verbs. Each takes the words after the verb, prints what it
// saw on stdout and returns the exit status; a step that finds its window,
// control or item missing throws StepFailure.
#pragma once

#include <string>
#include <vector>

using Args = std::vector<std::string>;

// Windows: verbs_window.cpp.
int VerbWait(const Args& args);
int VerbClose(const Args& args);
int VerbCaption(const Args& args);
int VerbShot(const Args& args);
int VerbColours(const Args& args);
int VerbProfile(const Args& args);
int VerbClipboard(const Args& args);

// Keys, menus and the mouse: verbs_input.cpp.
int VerbKeys(const Args& args);
int VerbCommand(const Args& args);
int VerbMenu(const Args& args);
int VerbMenuState(const Args& args);
int VerbClickAt(const Args& args);
int VerbDoubleClickAt(const Args& args);
int VerbDrag(const Args& args);

// Controls: verbs_controls.cpp.
int VerbClick(const Args& args);
int VerbDoubleClick(const Args& args);
int VerbSelect(const Args& args);
int VerbSetText(const Args& args);
int VerbCheck(const Args& args);
int VerbTexts(const Args& args);

// Message boxes: verbs_msgbox.cpp.
int VerbMessageBox(const Args& args);
int VerbAnswer(const Args& args);

// A number from the command line; fails the step when it is none.
double NumberArg(const std::string& text, const char* what);
