/*
 * Title, size and window mode are requested before DxLib_Init, while the archive settings, back
 * screen and filter are set only once it has succeeded.
 */
#include "app/GameStart.h"

#include "app/ScreenConfig.h"
#include "platform/Kit.h"

bool StartGameKit() {
    ScreenConfig::Instance().SetTitle("Nightglaze");
    ScreenConfig::Instance().SetGraphMode(640, 480, 32);
    ScreenConfig::Instance().SetWindowed(true);
    SetOutApplicationLogValidFlag(FALSE);
    if (DxLib_Init() < 0)
        return false;
    SetDXArchiveExtension("dat");
    SetDXArchiveKeyString(NIGHTGLAZE_ARCHIVE_KEY);
    SetDrawScreen(DX_SCREEN_BACK);
    SetDrawMode(DX_DRAWMODE_BILINEAR);
    return true;
}
