// The platform kit: the multimedia operations the game is written against,
// under the names and with the arguments the game code uses. Everything the
// game draws, plays, reads or loads goes through these functions; no other
// folder includes SDL, pixman, FreeType or fontconfig.
//
// Handles are plain ints. A failed load gives -1, and every operation given
// an invalid handle does nothing and answers -1. Results below 0 are errors.
#pragma once

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Screens and drawing modes.
constexpr int DX_SCREEN_FRONT = -3;
constexpr int DX_SCREEN_BACK = -2;
constexpr int DX_DRAWMODE_NEAREST = 0;
constexpr int DX_DRAWMODE_BILINEAR = 1;
constexpr int DX_GRAPH_FILTER_GAUSS = 1;

// Sound play types. The blocking type exists in the kit, but the game never
// uses it.
constexpr int DX_PLAYTYPE_NORMAL = 0;
constexpr int DX_PLAYTYPE_BACK = 1;
constexpr int DX_PLAYTYPE_LOOP = 3;

// Mouse button bits of GetMouseInput.
constexpr int MOUSE_INPUT_LEFT = 0x01;
constexpr int MOUSE_INPUT_RIGHT = 0x02;
constexpr int MOUSE_INPUT_MIDDLE = 0x04;
constexpr int MOUSE_INPUT_4 = 0x08;
constexpr int MOUSE_INPUT_5 = 0x10;

// Private font registration flag.
constexpr unsigned FR_PRIVATE = 0x10;

// Key codes: the keyboard scan codes the kit reports in GetHitKeyStateAll.
constexpr int KEY_INPUT_ESCAPE = 0x01;
constexpr int KEY_INPUT_1 = 0x02;
constexpr int KEY_INPUT_2 = 0x03;
constexpr int KEY_INPUT_3 = 0x04;
constexpr int KEY_INPUT_4 = 0x05;
constexpr int KEY_INPUT_5 = 0x06;
constexpr int KEY_INPUT_6 = 0x07;
constexpr int KEY_INPUT_7 = 0x08;
constexpr int KEY_INPUT_8 = 0x09;
constexpr int KEY_INPUT_9 = 0x0A;
constexpr int KEY_INPUT_0 = 0x0B;
constexpr int KEY_INPUT_MINUS = 0x0C;
constexpr int KEY_INPUT_BACK = 0x0E;
constexpr int KEY_INPUT_TAB = 0x0F;
constexpr int KEY_INPUT_Q = 0x10;
constexpr int KEY_INPUT_W = 0x11;
constexpr int KEY_INPUT_E = 0x12;
constexpr int KEY_INPUT_R = 0x13;
constexpr int KEY_INPUT_T = 0x14;
constexpr int KEY_INPUT_Y = 0x15;
constexpr int KEY_INPUT_U = 0x16;
constexpr int KEY_INPUT_I = 0x17;
constexpr int KEY_INPUT_O = 0x18;
constexpr int KEY_INPUT_P = 0x19;
constexpr int KEY_INPUT_RETURN = 0x1C;
constexpr int KEY_INPUT_LCONTROL = 0x1D;
constexpr int KEY_INPUT_A = 0x1E;
constexpr int KEY_INPUT_S = 0x1F;
constexpr int KEY_INPUT_D = 0x20;
constexpr int KEY_INPUT_F = 0x21;
constexpr int KEY_INPUT_G = 0x22;
constexpr int KEY_INPUT_H = 0x23;
constexpr int KEY_INPUT_J = 0x24;
constexpr int KEY_INPUT_K = 0x25;
constexpr int KEY_INPUT_L = 0x26;
constexpr int KEY_INPUT_LSHIFT = 0x2A;
constexpr int KEY_INPUT_Z = 0x2C;
constexpr int KEY_INPUT_X = 0x2D;
constexpr int KEY_INPUT_C = 0x2E;
constexpr int KEY_INPUT_V = 0x2F;
constexpr int KEY_INPUT_B = 0x30;
constexpr int KEY_INPUT_N = 0x31;
constexpr int KEY_INPUT_M = 0x32;
constexpr int KEY_INPUT_RSHIFT = 0x36;
constexpr int KEY_INPUT_LALT = 0x38;
constexpr int KEY_INPUT_SPACE = 0x39;
constexpr int KEY_INPUT_F1 = 0x3B;
constexpr int KEY_INPUT_F2 = 0x3C;
constexpr int KEY_INPUT_F3 = 0x3D;
constexpr int KEY_INPUT_F4 = 0x3E;
constexpr int KEY_INPUT_F5 = 0x3F;
constexpr int KEY_INPUT_F6 = 0x40;
constexpr int KEY_INPUT_F7 = 0x41;
constexpr int KEY_INPUT_F8 = 0x42;
constexpr int KEY_INPUT_F9 = 0x43;
constexpr int KEY_INPUT_F10 = 0x44;
constexpr int KEY_INPUT_F11 = 0x57;
constexpr int KEY_INPUT_F12 = 0x58;
constexpr int KEY_INPUT_RCONTROL = 0x9D;
constexpr int KEY_INPUT_RALT = 0xB8;
constexpr int KEY_INPUT_UP = 0xC8;
constexpr int KEY_INPUT_LEFT = 0xCB;
constexpr int KEY_INPUT_RIGHT = 0xCD;
constexpr int KEY_INPUT_DOWN = 0xD0;

// Set-up and frames.
int SetWindowIconID(int resourceId);
int SetMainWindowText(const char* text);
int SetGraphMode(int width, int height, int colorBits, int refreshRate = 60);
int ChangeWindowMode(int windowed);
int SetOutApplicationLogValidFlag(int flag);
int DxLib_Init();
int DxLib_End();
// The function that saves what must not be lost when the game is left
// without a further frame: a page that is hidden or closed in the browser.
// The desktop never calls it; the game saves as it ends.
int SetPageHideCallback(void (*callback)());
int SetDXArchiveExtension(const char* extension);
int SetDXArchiveKeyString(const char* keyString);
int SetDrawScreen(int screen);
int SetDrawMode(int mode);
int ProcessMessage();
int ClearDrawScreen(const void* clearRect = nullptr);
int ScreenFlip();

// Images. Colours are 0x00RRGGBB from GetColor.
unsigned GetColor(int red, int green, int blue);
int LoadGraph(const char* fileName, int notUse3DFlag = FALSE);
int LoadBlendGraph(const char* fileName);
int GetGraphSize(int handle, int* width, int* height);
int MakeScreen(int width, int height, int useAlphaChannel = FALSE);
int GetDrawScreenGraph(int x1, int y1, int x2, int y2, int handle, int useClientFlag = TRUE);
int GraphFilter(int handle, int filterType, int param1, int param2);
int DeleteGraph(int handle);
int DrawGraph(int x, int y, int handle, int transFlag);
int DrawExtendGraph(int x1, int y1, int x2, int y2, int handle, int transFlag);
int DrawRotaGraph(int x, int y, double scale, double angle, int handle, int transFlag,
                  int turnFlag = FALSE);
int DrawBlendGraph(int x, int y, int handle, int transFlag, int blendHandle, int borderParam,
                   int borderRange);
int DrawPixel(int x, int y, unsigned color);
int DrawLine(int x1, int y1, int x2, int y2, unsigned color, int thickness = 1);

// Text. Strings are UTF-8; a byte length counts the bytes of the text given.
int ChangeFont(const char* fontName, int charSet = -1);
// The size of the text drawn from now on, in pixels; -1 (or any size below
// 1) goes back to the default, 16.
int SetFontSize(int fontSize);
int DrawString(int x, int y, const char* text, unsigned color, unsigned edgeColor = 0);
int DrawFormatString(int x, int y, unsigned color, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int GetDrawStringWidth(const char* text, int byteLength, int verticalFlag = FALSE);
int GetDrawFormatStringWidth(const char* format, ...) __attribute__((format(printf, 1, 2)));
int AddFontResourceExA(const char* fileName, unsigned flags, void* reserved);
int RemoveFontResourceExA(const char* fileName, unsigned flags, void* reserved);

// Sound.
int LoadSoundMem(const char* fileName, int bufferNum = 3, int unionHandle = -1);
int PlaySoundMem(int handle, int playType, int topPositionFlag = TRUE);
int StopSoundMem(int handle);
int CheckSoundMem(int handle);
int ChangeVolumeSoundMem(int volume, int handle);
int DeleteSoundMem(int handle);

// Input.
int GetHitKeyStateAll(char* keyStateBuffer);
int GetMouseInput();
int GetMousePoint(int* x, int* y);
int SetMousePoint(int x, int y);
int SetMouseDispFlag(int flag);

// Time and chance.
int GetNowCount();
int GetRand(int randMax);
