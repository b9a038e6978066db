#include "update/UpdateScript.h"

namespace {
// One batch-file argument: in double quotes (which no Windows file name holds), with the percent
// signs doubled so that no variable is expanded.
std::string batchQuote(std::string_view text)
{
    std::string word = "\"";
    for (char c : text) {
        word += c;
        if (c == '%')
            word += '%';
    }
    word += '"';
    return word;
}
} // namespace

std::string WindowsUpdateBatch(std::string_view programName, std::string_view programPath, std::string_view stagedPath)
{
    const std::string e = batchQuote(programName), p = batchQuote(programPath), s = batchQuote(stagedPath);
    std::string text;
    text += "ping 1 -n 1 -w 300 2>nul 1>nul ";
    text += "\r\ntaskkill /f /im " + e;
    text += "\r\ndel " + p;
    text += "\r\nping 1 -n 1 -w 100 2>nul 1>nul ";
    text += "\r\nren " + s + " " + e;
    text += "\r\nping 1 -n 1 -w 100 2>nul 1>nul ";
    text += "\r\nif not exist " + p + " (";
    text += "ren " + s + " " + e;
    text += " )\r\nstart \"\" " + p;
    text += "\r\ndel UpDown.bat ";
    return text;
}

std::string ShellQuote(std::string_view text)
{
    // Inside single quotes every character stands for itself; a quote closes, is escaped and
    // opens again.
    std::string word = "'";
    for (char c : text) {
        if (c == '\'')
            word += "'\\''";
        else
            word += c;
    }
    word += '\'';
    return word;
}

std::string PosixUpdateScript(const UpdateScriptPlan &plan)
{
    const std::string program = ShellQuote(plan.program.string());
    const std::string staged = ShellQuote(plan.staged.string());
    const std::string folder = ShellQuote(plan.workingDirectory.string());
    const std::string script = ShellQuote(plan.script.string());
    const std::string pid = std::to_string(plan.processId);
    std::string text;
    text += "#!/bin/sh\n";
    text += "# Replaces the console by its verified update and starts it again.\n";
    text += "sleep 0.3\n";
    // Only the process that asked for the update, and only while it still runs from its file.
    text += "if [ \"$(readlink /proc/" + pid + "/exe 2>/dev/null)\" = " + program + " ]; then kill -9 " + pid +
            " 2>/dev/null; fi\n";
    text += "sleep 0.1\n";
    text += "mv -f -- " + staged + " " + program + "\n";
    text += "sleep 0.1\n";
    text += "if [ ! -e " + program + " ]; then mv -f -- " + staged + " " + program + "; fi\n";
    text += "cd -- " + folder + " && " + program + " >/dev/null 2>&1 &\n";
    text += "rm -f -- " + script + "\n";
    return text;
}
