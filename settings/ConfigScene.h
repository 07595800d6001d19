// The configuration screen: music volume, effect volume and the tips ticker.
// From the title menu it shows the backdrop; from play (`fromGame`) the
// blurred picture of the frame it was opened in. Answers the non-zero
// ProcessMessage result when the window is closing, else 0.
#pragma once

class Backdrop;

int ConfigScene(bool fromGame, Backdrop& backdrop);
