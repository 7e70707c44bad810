// assetgen: writes every asset file of the game into a run folder.
//   assetgen <run-folder> [<font-source>]
// The output is a pure function of this program: two runs write identical bytes.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "ico.h"
#include "icons.h"
#include "items.h"
#include "obj.h"
#include "player.h"
#include "sheet.h"
#include "sky.h"
#include "sounds.h"
#include "textures.h"
#include "ui.h"

namespace {

constexpr const char* kDefaultFont = VORREL_DEFAULT_FONT;  // the font the build found

}  // namespace

int main(int argc, char** argv) {
    const char* usage =
        "usage: %s <run-folder> [<font-source>]\n"
        "Writes every asset of the game under <run-folder>/vorrel/ (textures, model, sounds, music,\n"
        "font, icon) and the contact sheet asset-sheet.png; the font is drawn from <font-source>\n"
        "(the build's default when left out).\n";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf(usage, argv[0]);
        return 0;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, usage, argv[0]);
        return 2;
    }
    const std::filesystem::path font = argc == 3 ? argv[2] : kDefaultFont;
    if (!std::filesystem::is_regular_file(font)) {
        // The pixel font is not ours to redistribute in the repo; it comes from the system.
        std::fprintf(stderr,
                     "assetgen: font %s not found; install the Debian package fonts-misaki "
                     "(apt-get install fonts-misaki)\n",
                     font.c_str());
        return 1;
    }
    try {
        using namespace assetgen;
        Output out(argv[1]);
        const BlockTextures blocks = makeBlockTextures();
        writeBlockTextures(out, blocks);
        writeInterface(out, blocks);
        writeBlockIcons(out, blocks);
        writeItemIcons(out);
        writeBreakFrames(out);
        writeSky(out);
        writeWindowIcon(out, blocks);
        writeDesktopIcons(out, blocks);
        writeModel(out);
        writePlayerFigure(out);
        writeSoundEffects(out);
        writeMusic(out);
        out.copy(font, "vorrel/fonts/dp.otf");
        out.folder("vorrel/logs");
        Output(argv[1]).png("asset-sheet.png", makeContactSheet(out.images()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
