// The title menu: four buttons over the backdrop, the title music and a
// hover sound per button. Answers a MenuChoice.
#pragma once

class Backdrop;

// What the title menu answers.
enum MenuChoice : int {
    kMenuQuit = -1,  // Escape, or the window is closing
    kMenuEndless = 0,
    kMenuTimed = 1,
    kMenuConfig = 2,
    kMenuExit = 3,
};

class Music;

int TitleMenu(Backdrop& backdrop);

// The title theme, built on first use and kept for the whole run.
Music& TitleMusic();
