#pragma once

// Shows the error box for the exception being handled, captioned with the program's file name:
// the user may go on or end the program. An event handler's exception ends here, caught by the
// control that ran the handler (Fire) or by the application object.
void ShowUnhandledException() noexcept;
