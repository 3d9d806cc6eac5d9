/*
 * Runs the built CLI through the shell, taking standard output from the pipe and standard error
 * from a file in a temporary folder that disappears on return.
 */
#include "support/cli_run.h"

#include "support/test_files.h"

CliRun RunCli(const std::string& args, const std::string& prefix, const std::string& input) {
    TempDir errDir;
    CliRun r;
    const std::string pipe = input.empty() ? "" : "printf '" + input + "' | ";
    r.status = RunCommand(pipe + prefix + BRINDLEX_CLI_PATH + " " + args + " 2>" + errDir.file("err"), &r.out);
    const Bytes err = ReadBytes(errDir.file("err"));
    r.err.assign(err.begin(), err.end());
    return r;
}

std::string Q(const std::string& s) { return "'" + s + "'"; }
