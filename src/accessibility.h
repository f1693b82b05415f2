#pragma once

// What assistive technology is told of the program's own kinds of control, beyond what Qt
// tells of any widget: the window is a frame, whose controls come in the order Tab visits
// them; the picture is an image; a colour swatch is a button that can be pressed. Once, with
// the application.
void InstallAccessibility();
