#pragma once
// Whether the left mouse button is held right now, as the hardware has it.
// Qt's own record of the buttons follows the events it delivers; while a
// drag holds the pointer on X11 it reads no button at all, so there the X
// server is asked.

bool IsLeftButtonHeld();
