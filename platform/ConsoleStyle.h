// The program's look for the standard windows Qt draws itself (message boxes, menus, file
// dialogs): the same dark palette as the skinned pages.
#pragma once

void ApplyConsoleStyle();
