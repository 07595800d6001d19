// The timed game: the endless game with a countdown before each game and a
// three-minute clock.
#pragma once

void ClockScene();
