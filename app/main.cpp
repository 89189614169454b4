/*
 * Runs the app with the parsed options, or returns the parser's exit code.
 */
#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    app::ParseResult parsed = app::parseCommandLine(argc, argv);
    if (!parsed.options)
        return parsed.exitCode;
    app::App program(*parsed.options);
    return program.run();
}
