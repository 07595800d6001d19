#pragma once

bool Countdown();
