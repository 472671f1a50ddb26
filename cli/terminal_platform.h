// What the terminal surface needs from the system: the stop key, whether the
// streams are terminals, and the arguments as UTF-8. terminal_posix.cpp and
// terminal_win.cpp give the two forms.
#pragma once

#include <string>
#include <vector>

namespace howa::cli {

// Routes Ctrl-C to noteInterrupt() instead of ending the process; on
// Windows the console's closing, logoff and shutdown stop the run as a
// termination signal does on POSIX.
void installInterruptHandler();
// The run has ended and removed what it had not finished.
void noteRunEnded();
// Called from the handler (a signal or a console-control thread).
void noteInterrupt();

// stderr can show the redrawn progress bar; stdin can answer questions.
bool stderrIsTerminal();
bool stdinIsTerminal();

// Sets the console and the standard streams up for UTF-8 text (nothing to
// do on POSIX).
void prepareConsole();

// The command-line arguments after the program name, as UTF-8 (on Windows
// without --utf8, which it takes).
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace howa::cli
