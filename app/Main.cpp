// Entry point. The scene loop lands with the menus; until then the program
// starts the kit, saves the settings and ends.
#include "app/ScreenConfig.h"
#include "platform/Kit.h"
#include "settings/SaveData.h"

int main() {
    SetWindowIconID(103);
    ScreenConfig::Instance().SetTitle("Nightglaze");
    ScreenConfig::Instance().SetGraphMode(640, 480, 32);
    ScreenConfig::Instance().SetWindowed(true);
    SetOutApplicationLogValidFlag(FALSE);
    if (DxLib_Init() < 0) return -1;
    SaveData::Instance().Save();
    DxLib_End();
    return 0;
}
