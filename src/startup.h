#pragma once

#include <optional>

// What happens before the window opens: the command line, and a display that cannot be had.

// Answers --help and --version on standard output. Returns the exit status when the
// program should end there, nothing when it should go on to open its window.
std::optional<int> AnswerInformationRequest(int argc, char** argv);

// Arguments the application object left after taking Qt's own options: anything left is
// not ours. Returns the exit status to end with, or nothing when there are none.
std::optional<int> RejectLeftoverArguments(int argc, char** argv);

// While this lives, a failure to open the display ends the program with one line that says
// what is wrong and what to do, and exit status 1, instead of Qt's abort. Qt's own
// messages about the display platform are held back meanwhile and passed on afterwards.
class DisplayFailureExplainer {
public:
    DisplayFailureExplainer();
    ~DisplayFailureExplainer();
    DisplayFailureExplainer(const DisplayFailureExplainer&) = delete;
    DisplayFailureExplainer& operator=(const DisplayFailureExplainer&) = delete;
};
