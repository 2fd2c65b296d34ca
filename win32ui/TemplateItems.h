// The combo boxes' items, kept in the program as the dialog's initialisation resource (type 240
// beside the template): control ID, message, length, text with its NUL, and a 0 at the end.
#pragma once

struct HWND__;
struct HINSTANCE__;

inline constexpr int kDialogInitResource = 240;

// Sends each item to its control; a record that runs past the resource's end stops the walk.
void AddTemplateItems(HWND__* dialog, HINSTANCE__* module, int templateId);
