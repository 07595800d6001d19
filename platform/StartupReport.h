// Tells the player why the game could not start: on the standard error, and,
// for a program that has no console (the Windows game started from its
// icon), in a message box as well.
#pragma once

#include <string>

void ReportStartupFailure(const std::string& message);
