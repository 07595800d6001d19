// nightglaze-assets DATA_DIR CONTACT_SHEET.png [ICON_DIR]
//
// Makes every picture, mask and sound of the game into DATA_DIR, which
// must already hold the game's font (the button labels are drawn with it;
// the pictures with words once more for each translation, into a folder of
// the language's name such as DATA_DIR/en),
// and a contact sheet of the pictures for review. With ICON_DIR, also the
// window icon for desktops, as ICON_DIR/hicolor/SIZExSIZE/apps/nightglaze.png
// at the sizes desktops ask for and ICON_DIR/hicolor/scalable/apps/nightglaze.svg,
// and ICON_DIR/nightglaze.ico for the Windows executable.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "i18n/Catalogue.h"
#include "tools/assets/Art.h"
#include "tools/assets/ContactSheet.h"
#include "tools/assets/Files.h"
#include "tools/assets/Labels.h"
#include "tools/assets/Music.h"

namespace {

using namespace assets;

// Saves one picture under its own file name in `dir`, which must exist, and reports a failure on
// stderr.
bool Write(const std::string& dir, const Picture& p) {
    if (WritePng(dir + "/" + p.file, p.canvas.ToRgba8(), p.canvas.width, p.canvas.height))
        return true;
    std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), p.file.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s DATA_DIR CONTACT_SHEET.png [ICON_DIR]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1], sheetPath = argv[2];
    bool ok = true;

    Labels labels;
    if (!labels.Open(dir + "/cinecaption227.ttf")) {
        std::fprintf(stderr, "cannot draw text with %s/cinecaption227.ttf\n", dir.c_str());
        return 1;
    }

    std::vector<Picture> pictures = MenuButtons(labels);
    std::vector<Picture> translated;
    for (const std::string& language : i18n::Languages()) {
        if (language == i18n::kSourceLanguage)
            continue;
        i18n::Catalogue::Instance().Use(language);
        std::string folder = dir;
        folder.append("/").append(language);
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        for (Picture& p : MenuButtons(labels)) {
            ok = Write(folder, p) && ok;
            p.file = language + "/" + p.file;
            translated.push_back(std::move(p));
        }
    }
    i18n::Catalogue::Instance().Use(i18n::kSourceLanguage);
    for (Picture& p : PlainButtons())
        pictures.push_back(std::move(p));
    pictures.push_back({"u2.png", NightSky(640, 480)});
    pictures.push_back({"star.png", StarSprite()});
    pictures.push_back({"blackhole.png", BlackHole(true)});
    pictures.push_back({"blackhole2.png", BlackHole(false)});
    pictures.push_back({"sight.png", SightRing(false)});
    pictures.push_back({"sighted.png", SightRing(true)});
    pictures.push_back({"tipsyoko.png", TipsStrip(640)});
    pictures.push_back({"achivement.png", RecordPlaque()});
    for (int i = 0; i < 7; ++i) {
        pictures.push_back({"ひよこ" + std::to_string(i + 1) + ".png", ChickFrame(i)});
    }
    pictures.push_back({"icon103.png", WindowIcon()});
    for (const Picture& p : pictures)
        ok = Write(dir, p) && ok;

    const GreyMask masks[] = {DissolveMask(640, 480), PlaqueWipe(160, 36)};
    std::vector<Picture> reviewed = pictures;
    reviewed.insert(reviewed.end(), translated.begin(), translated.end());
    for (const GreyMask& m : masks) {
        if (!WriteGreyBmp(dir + "/" + m.file, m.values, m.width, m.height)) {
            std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), m.file.c_str());
            ok = false;
        }
        reviewed.push_back({m.file, MaskPicture(m)});
    }

    for (const SoundFile& s : MakeSounds()) {
        const std::string name = ShippedName(s.file);
        std::string path = dir;
        path.append("/").append(name);
        std::vector<uint8_t> vorbis;
        if (!EncodeSound(s, ShippedQuality(s), vorbis) || !WriteBytes(path, vorbis)) {
            std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), name.c_str());
            ok = false;
        }
        // A WAV of the sound's own name, left by a build from before the
        // sounds shipped compressed, would be played (and packed) first.
        const std::string stale = dir + "/" + s.file;
        std::error_code error;
        std::filesystem::remove(std::u8string(stale.begin(), stale.end()), error);
    }

    if (argc == 4) {
        const std::string hicolor = std::string(argv[3]) + "/hicolor/";
        for (int size : {48, 64, 128, 256}) {
            const std::string folder =
                hicolor + std::to_string(size) + "x" + std::to_string(size) + "/apps";
            std::error_code error;
            std::filesystem::create_directories(folder, error);
            ok = Write(folder, {"nightglaze.png", WindowIcon(size)}) && ok;
        }
        std::vector<IcoImage> icoImages;
        for (int size : {16, 20, 24, 32, 40, 48, 64, 96, 128, 256})
            icoImages.push_back({size, WindowIcon(size).ToRgba8()});
        if (!WriteIco(std::string(argv[3]) + "/nightglaze.ico", icoImages)) {
            std::fprintf(stderr, "cannot write %s/nightglaze.ico\n", argv[3]);
            ok = false;
        }
        std::error_code error;
        std::filesystem::create_directories(hicolor + "scalable/apps", error);
        if (!WriteText(hicolor + "scalable/apps/nightglaze.svg", WindowIconSvg())) {
            std::fprintf(stderr, "cannot write %sscalable/apps/nightglaze.svg\n", hicolor.c_str());
            ok = false;
        }
    }

    const Canvas sheet = ContactSheet(reviewed, &labels);
    // Only for people to look at: written fast rather than small.
    ok = WritePng(sheetPath, sheet.ToRgba8(), sheet.width, sheet.height, 1) && ok;
    return ok ? 0 : 1;
}
