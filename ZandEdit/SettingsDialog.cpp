// The Settings dialog: the world's background and the Home Page Export's
// programs and texture copying.
#include <cstring>

#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandDiag/Requesters.h"
#include "ZandEdit/Browsers.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ShellInternal.h"
#include "model/Constructors.h"
#include "model/OptionTables.h"
#include "model/Services.h"

namespace edit {

namespace {

constexpr int32_t kNoWindowText = 502, kSettingsDialog = 215;
constexpr int32_t kColorBox = 183, kPictureName = 1511, kBrowser = 1524, kEditor = 1525;
// Radio groups sit in the upper 16 bits of an id, the button in the lower.
constexpr int32_t kCopyGroup = 0x12 << 16, kCopyAlways = 6004;
constexpr int32_t kBackgroundGroup = 5 << 16, kColourMode = 1505, kPictureMode = 1506;
constexpr int32_t kColourButton = 1512, kSelectPicture = 1522, kShowPicture = 181;
constexpr int32_t kBrowseBrowser = 1526, kBrowseEditor = 1527;
constexpr int32_t kBrowserTitle = 684, kEditorTitle = 683, kBackgroundTitle = 602;
constexpr int32_t kPreview = 184;

// Packs the colour as 0xRRGGBB. Components are limited to 0..1 and cut, not rounded: (1, 0.5, 0)
// gives 0xFF7F00.
uint32_t Rgb(const model::ColorRecord& c)
{
    auto byte = [](float v) { return static_cast<uint32_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255); };
    return byte(c.red) << 16 | byte(c.green) << 8 | byte(c.blue);
}

// Asking with one button of the group returns the checked one in the low 16 bits.
bool PictureMode(diag::DiagInfo* d) { return (diag::BGetRadio(d, kBackgroundGroup | kColourMode) & 0xffff) == kPictureMode; }

// The background picture in the preview control; black in colour mode.
void ShowPreview(diag::DiagInfo* d)
{
    char name[model::kPictureNameSize] = "";
    if (PictureMode(d))
        diag::BGetText(d, kPictureName, name, sizeof name);
    PreviewInControl(d, kPreview, name);
}

// Enables the controls of the checked mode and disables the other's. It reads the radio group, so
// the group must be set before the call.
void ShowMode(diag::DiagInfo* d)
{
    const bool picture = PictureMode(d);
    (picture ? diag::BDisable : diag::BEnable)(d, kColourButton);
    for (int32_t id : {kPictureName, kSelectPicture, kShowPicture})
        (picture ? diag::BEnable : diag::BDisable)(d, id);
    ShowPreview(d);
}

void Browse(diag::DiagInfo* d, int32_t field, int32_t title, char* option, size_t size)
{
    char directory[model::kPathMax] = "", name[model::kPathMax] = "";
    // The requester starts from what the field shows now, not from the option stored earlier.
    diag::BGetText(d, field, option, size);
    model::SplitPath(option, directory, name);
    UseFileFilter(kProgramFilter);
    if (const char* chosen = diag::LoadRequester(shell.applicationWindow, diag::LoadText(title), directory, name, 0)) {
        model::CopyPath(option, chosen, size);
        diag::BSetText(d, field, option);
    }
}

// Handles the commands RunDialog passes on: user is the world given to SettingsDialog and may be
// null. The low 16 bits select the case, so a radio command matches by its button whatever its
// group bits.
void SettingsEvent(diag::DiagInfo* d, int32_t command, void* user)
{
    auto* world = static_cast<model::GlobalNode*>(user);
    model::ProgramOptions& o = model::programOptions;
    switch (command & 0xffff) {
    case kColourMode:
    case kPictureMode: ShowMode(d); break;
    case kColourButton: {
        if (!world)
            break;
        double r = world->upperBackground.red, g = world->upperBackground.green, b = world->upperBackground.blue;
        if (diag::ColorRequester(shell.applicationWindow, nullptr, &r, &g, &b)) {
            // The colour goes into the world at once, while a picture name or mode waits for OK.
            // Upper and lower get the same value, so the background is one plain colour.
            world->upperBackground = {1, static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
            world->lowerBackground = world->upperBackground;
            diag::BSetColor(d, kColorBox, 0, Rgb(world->upperBackground));
            MarkWorldChanged();
        }
        break;
    }
    case kSelectPicture: {
        char name[model::kPictureNameSize];
        diag::BGetText(d, kPictureName, name, sizeof name);
        if (TextureSelect(shell.applicationWindow, name, sizeof name, diag::LoadText(kBackgroundTitle))) {
            // The choice stays in the field; SettingsDialog copies it to the world after OK.
            diag::BSetText(d, kPictureName, name);
            ShowPreview(d);
        }
        break;
    }
    case kShowPicture: {
        char name[model::kPictureNameSize];
        diag::BGetText(d, kPictureName, name, sizeof name);
        if (ShowPicture(name) < 1)
            model::Beep();
        break;
    }
    case kPictureName: ShowPreview(d); break;
    case kBrowseBrowser: Browse(d, kBrowser, kBrowserTitle, o.vrmlBrowser, sizeof o.vrmlBrowser); break;
    case kBrowseEditor: Browse(d, kEditor, kEditorTitle, o.htmlEditor, sizeof o.htmlEditor); break;
    default: break;
    }
}

} // namespace

// Fills the controls, runs the loop and stores the fields on OK. Without a world, the programs and
// the copy mode can still be edited and saved.
void SettingsDialog(diag::DisplayInfo* owner, model::GlobalNode* world)
{
    diag::DiagInfo d{};
    if (!diag::OpenDiag(owner, &d, kSettingsDialog)) {
        ShowMessage(owner, kNoWindowText, diag::kReqWarning);
        return;
    }
    model::ProgramOptions& o = model::programOptions;
    if (world) {
        diag::BSetColor(&d, kColorBox, 0, Rgb(world->upperBackground));
        char name[model::kPictureNameSize];
        model::CopyText(name, world->backgroundPicture, sizeof name);
        diag::BSetText(&d, kPictureName, name);
    }
    diag::BSetText(&d, kBrowser, o.vrmlBrowser);
    diag::BSetText(&d, kEditor, o.htmlEditor);
    // Stored modes 0 to 2 map to buttons 6004 to 6006; any other value shows as 1.
    const int32_t copy = o.copyTexture >= 0 && o.copyTexture <= 2 ? o.copyTexture : 1;
    diag::BSetRadio(&d, kCopyGroup | (kCopyAlways + copy));
    diag::BSetRadio(&d, kBackgroundGroup | (world && world->backgroundKind == 1 ? kPictureMode : kColourMode));
    // Must follow the radio settings and the picture name, both of which it reads.
    ShowMode(&d);
    if (RunDialog(&d, SettingsEvent, world)) {
        diag::BGetText(&d, kBrowser, o.vrmlBrowser, sizeof o.vrmlBrowser);
        diag::BGetText(&d, kEditor, o.htmlEditor, sizeof o.htmlEditor);
        // Undoes the button offset: 6006 gives 2. A result outside 0..2 leaves the option as it
        // was.
        const int32_t mode = (diag::BGetRadio(&d, kCopyGroup | kCopyAlways) & 0xffff) - kCopyAlways;
        if (mode >= 0 && mode <= 2)
            o.copyTexture = mode;
        if (world) {
            char name[model::kPictureNameSize];
            diag::BGetText(&d, kPictureName, name, sizeof name);
            const int32_t kind = PictureMode(&d) ? 1 : 2;
            // Compared before writing, so OK without an edit normally leaves the world unmarked. A
            // stored kind other than 1 or 2 shows as colour and is stored as 2, which does count
            // as a change.
            if (std::strncmp(name, world->backgroundPicture, sizeof name) != 0 || kind != world->backgroundKind) {
                model::CopyText(world->backgroundPicture, name, sizeof world->backgroundPicture);
                world->backgroundKind = kind;
                MarkWorldChanged();
            }
        }
        model::SaveOptions("Convert", model::kConvertTable);
    }
    diag::CloseDiag(&d);
}

} // namespace edit
