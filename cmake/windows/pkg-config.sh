#!/bin/sh
# pkg-config for the Windows build: static link lines, and without what
# sdl2.pc adds for every user (-mwindows, SDL2main), since the tests and the
# packer are console programs and every program has its own main.
out=$(pkg-config --static "$@") || exit $?
[ -n "$out" ] && printf '%s\n' "$out" | sed -e 's/ *-mwindows//g' -e 's/ *-lSDL2main//g'
exit 0
