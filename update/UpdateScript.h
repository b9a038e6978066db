// The scripts that replace the running program by its verified update and start it again.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The batch file of the Windows build ("UpDown.bat", ANSI code page): E is the program's file
// name, P its full path, S the full path of the verified copy staged beside it (the same folder,
// since a rename keeps the folder). It waits, ends the program, deletes its file, renames S to E
// (again if P is still missing), starts P and deletes itself. The raw download is never
// installed: only the copy whose bytes were verified. Every name stands in double quotes with
// its percent signs doubled.
std::string WindowsUpdateBatch(std::string_view programName, std::string_view programPath, std::string_view stagedPath);

// One shell word that stands for the text exactly, whatever characters it holds.
std::string ShellQuote(std::string_view text);

// What the POSIX script works on; all paths absolute.
struct UpdateScriptPlan {
    std::filesystem::path program;          // the running executable, replaced
    std::filesystem::path staged;           // the verified program, in the same folder
    std::filesystem::path workingDirectory; // where the program is started again
    std::filesystem::path script;           // the script itself, deleted at its end
    long processId = 0;                     // the running program
};
// The script: waits about 300 ms, ends the program if it still runs from its file, renames the
// staged file over the program's (one step, same folder), starts the program again from its
// working directory and deletes itself.
std::string PosixUpdateScript(const UpdateScriptPlan &plan);
