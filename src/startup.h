#pragma once

#include <optional>

// What happens before the window opens: the command line, and a display that cannot be had.

// Answers --help and --version on standard output. Returns the exit status when the
// program should end there, nothing when it should go on to open its window.
std::optional<int> AnswerInformationRequest(int argc, char** argv);

// Arguments that are neither ours (answered above) nor Qt's own options, and values of Qt's
// options that Qt would pass over (a style it does not have, a style sheet it cannot read),
// checked before the application object is made, which needs a display: such an argument is
// refused the same with or without one. Returns the exit status to end with, or nothing when
// all are known.
std::optional<int> RejectArgumentsNotOurs(int argc, char** argv);

// Arguments the application object left after taking Qt's own options (one whose value is
// missing, say): anything left is not ours. Returns the exit status to end with, or nothing
// when there are none.
std::optional<int> RejectLeftoverArguments(int argc, char** argv);

// While this lives, a failure to open the display ends the program with one line that says
// what is wrong and what to do, and exit status 1, instead of Qt's abort. Qt's own
// messages about the display platform, and whatever is written on standard error (where
// libxcb writes an X server's refusal), are held back meanwhile and passed on afterwards.
class DisplayFailureExplainer {
public:
    DisplayFailureExplainer(int argc, char** argv); // to name the -platform option, if given
    ~DisplayFailureExplainer();
    DisplayFailureExplainer(const DisplayFailureExplainer&) = delete;
    DisplayFailureExplainer& operator=(const DisplayFailureExplainer&) = delete;
};

// From here to the program's end, Qt's word that the connection to the X server broke (after
// which Qt ends the program) becomes one line in the user's language, and the program ends at
// once with exit status 1: while it starts, that the display went away; once WindowIsUp() is
// called (when the window system has shown the window), that the drawing is lost with it.
void ExplainDisplayLoss(int argc, char** argv);
void WindowIsUp();
// The scale the environment asks for: a QT_SCALE_FACTOR, QT_FONT_DPI or a factor of
// QT_SCREEN_SCALE_FACTORS that is no number, or
// one beyond any scale the window can be shown at (a factor from 0.5 to 16, 48 to 1536 dpi),
// is refused with a message, as an argument not ours is. Returns the exit status to end
// with, or nothing when the scale is sensible or not asked for.
std::optional<int> RejectAbsurdScaleVariables();
// Where the locale the environment names has a character type that is not UTF-8 (LANG=C, or no
// locale at all, as in a container or over ssh), Qt 6.8's application object switches it to
// UTF-8 and says so in four lines of English before anything of ours. Called before that object
// is made, this makes the same switch where Qt will keep it, so that Qt has nothing to say; the
// language of the program's texts stays the one the environment names.
void TakeAUtf8CharacterType();
