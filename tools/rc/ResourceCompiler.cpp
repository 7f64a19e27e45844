#include "tools/rc/ResourceCompiler.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/ControlStyles.h"
#include "platform/KeyNames.h"
#include "platform/Menus.h"
#include "platform/Resources.h"

namespace rc {
namespace {

enum class Tok { Word, String, Bar, End };

struct Token {
    Tok kind;
    std::string text;
    int line;
};

struct Failure {
    int line;
    std::string message;
};

const std::map<std::string, uint32_t>& StyleNames()
{
    static const std::map<std::string, uint32_t> names = [] {
        std::map<std::string, uint32_t> m;
#define OMBRIX_STYLE_NAME(name, value) m[#name] = static_cast<uint32_t>(value);
        OMBRIX_CONTROL_STYLES(OMBRIX_STYLE_NAME)
        OMBRIX_WINDOW_STYLES(OMBRIX_STYLE_NAME)
#undef OMBRIX_STYLE_NAME
        m["LBS_STANDARD"] = win::LBS_STANDARD;
        return m;
    }();
    return names;
}

bool WordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+' || c == '.';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Resource files are UTF-8, the program's texts are single bytes (Latin-1): a
// character of the string starting at text[i - 1] becomes its one byte, and i
// moves past its continuation bytes.
char Latin1Char(const std::string& text, size_t& i, int line)
{
    unsigned char lead = static_cast<unsigned char>(text[i - 1]);
    if (lead < 0x80)
        return static_cast<char>(lead);
    if ((lead & 0xe0) != 0xc0 || i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xc0) != 0x80)
        throw Failure{line, "a string holds a character outside Latin-1 or malformed UTF-8"};
    unsigned code = (lead & 0x1fu) << 6 | (static_cast<unsigned char>(text[i++]) & 0x3fu);
    if (code < 0xa0)
        throw Failure{line, "a string holds a character outside Latin-1 or malformed UTF-8"};
    return static_cast<char>(code);
}

std::vector<Token> Tokenize(const std::string& text)
{
    std::vector<Token> out;
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == '|') {
            out.push_back({Tok::Bar, "|", line});
            ++i;
        } else if (c == '"') {
            std::string s;
            ++i;
            for (;;) {
                if (i >= text.size() || text[i] == '\n')
                    throw Failure{line, "unterminated string"};
                char d = text[i++];
                if (d == '"')
                    break;
                if (d != '\\') {
                    s += Latin1Char(text, i, line);
                    continue;
                }
                if (i >= text.size())
                    throw Failure{line, "unterminated string"};
                char e = text[i++];
                switch (e) {
                case 'n': s += '\n'; break;
                case 't': s += '\t'; break;
                case 'r': s += '\r'; break;
                case '\\': s += '\\'; break;
                case '"': s += '"'; break;
                case 'x': {
                    int h = i + 1 < text.size() ? HexDigit(text[i]) : -1;
                    int l = h >= 0 ? HexDigit(text[i + 1]) : -1;
                    if (l < 0 || (h == 0 && l == 0))
                        throw Failure{line, "\\x needs two hex digits of a nonzero byte"};
                    s += static_cast<char>(h * 16 + l);
                    i += 2;
                    break;
                }
                default: throw Failure{line, std::string("unknown escape \\") + e};
                }
            }
            out.push_back({Tok::String, s, line});
        } else if (WordChar(c)) {
            size_t start = i;
            while (i < text.size() && WordChar(text[i]))
                ++i;
            out.push_back({Tok::Word, text.substr(start, i - start), line});
        } else {
            throw Failure{line, std::string("unexpected character '") + c + "'"};
        }
    }
    out.push_back({Tok::End, "", line});
    return out;
}

bool ParseNumber(const std::string& s, long long& value)
{
    if (s.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(s.c_str(), &end, 0);
    return errno == 0 && *end == '\0';
}

class Parser {
public:
    Parser(std::vector<Token> tokens, std::string path, Resources& out)
        : tokens_(std::move(tokens)), path_(std::move(path)), out_(out)
    {
    }

    void run()
    {
        while (peek().kind != Tok::End) {
            const Token& t = next();
            if (t.kind != Tok::Word)
                fail(t, "expected a resource keyword");
            if (t.text == "dialog") dialog();
            else if (t.text == "menu") menu();
            else if (t.text == "string") {
                int32_t id = number(0, 65535, "string id");
                out_.strings.push_back({id, string("string text")});
            } else if (t.text == "strings") strings();
            else if (t.text == "accelerators") accelerators();
            else if (t.text == "bitmap") out_.bitmaps.push_back(image());
            else if (t.text == "icon") out_.icons.push_back(image());
            else fail(t, "unknown resource keyword '" + t.text + "'");
        }
    }

private:
    const Token& peek() const { return tokens_[pos_]; }
    const Token& next()
    {
        const Token& t = tokens_[pos_];
        if (t.kind != Tok::End)
            ++pos_;
        return t;
    }
    [[noreturn]] void fail(const Token& t, const std::string& message) { throw Failure{t.line, message}; }
    bool atWord(const char* w) const { return peek().kind == Tok::Word && peek().text == w; }

    const Token& word(const char* what)
    {
        const Token& t = next();
        if (t.kind != Tok::Word)
            fail(t, std::string("expected ") + what);
        return t;
    }
    std::string string(const char* what)
    {
        const Token& t = next();
        if (t.kind != Tok::String)
            fail(t, std::string("expected ") + what + " in double quotes");
        return t.text;
    }
    int32_t number(long long min, long long max, const char* what)
    {
        const Token& t = next();
        long long v = 0;
        if (t.kind != Tok::Word || !ParseNumber(t.text, v))
            fail(t, std::string("expected ") + what + " (a number)");
        if (v < min || v > max)
            fail(t, std::string(what) + " " + t.text + " is out of range " + std::to_string(min) + ".." +
                        std::to_string(max));
        return static_cast<int32_t>(v);
    }
    ResId resId(const char* what)
    {
        const Token& t = next();
        ResId id;
        long long v = 0;
        if (t.kind == Tok::Word && ParseNumber(t.text, v)) {
            if (v < 1 || v > 65535)
                fail(t, std::string(what) + " " + t.text + " is out of range 1..65535");
            id.id = static_cast<int32_t>(v);
        } else if (t.kind == Tok::Word || t.kind == Tok::String) {
            if (t.text.empty())
                fail(t, std::string("empty ") + what);
            id.name = t.text;
        } else {
            fail(t, std::string("expected ") + what);
        }
        return id;
    }
    uint32_t styleTerm()
    {
        const Token& t = word("a style name or number");
        long long v = 0;
        if (ParseNumber(t.text, v)) {
            if (v < 0 || v > 0xFFFFFFFFll)
                fail(t, "style " + t.text + " does not fit 32 bits");
            return static_cast<uint32_t>(v);
        }
        auto it = StyleNames().find(t.text);
        if (it == StyleNames().end())
            fail(t, "unknown style '" + t.text + "'");
        return it->second;
    }
    uint32_t styles()
    {
        uint32_t v = styleTerm();
        while (peek().kind == Tok::Bar) {
            next();
            v |= styleTerm();
        }
        return v;
    }
    void expectEnd(const Token& opener, const char* block)
    {
        if (peek().kind == Tok::End)
            fail(opener, std::string(block) + " has no 'end'");
    }

    void dialog()
    {
        const Token& opener = tokens_[pos_ - 1];
        Dialog d;
        d.id = resId("dialog id");
        d.x = number(-32768, 32767, "x");
        d.y = number(-32768, 32767, "y");
        d.cx = number(1, 32767, "width");
        d.cy = number(1, 32767, "height");
        for (;;) {
            expectEnd(opener, "dialog");
            const Token& t = word("a dialog line");
            if (t.text == "end") break;
            if (t.text == "caption") d.caption = string("caption");
            else if (t.text == "style") d.style = styles();
            else if (t.text == "exstyle") d.exStyle = styles();
            else if (t.text == "font") {
                d.fontSize = number(1, 72, "font size");
                d.fontFace = string("font face");
                d.style |= win::DS_SETFONT;
            } else if (t.text == "menu") {
                d.menuLine = t.line;
                d.menuId = number(1, 65535, "menu id");
            } else if (t.text == "control") d.controls.push_back(control());
            else fail(t, "unknown dialog line '" + t.text + "'");
        }
        out_.dialogs.push_back(std::move(d));
    }

    Control control()
    {
        Control c;
        const Token& cls = next();
        if ((cls.kind != Tok::Word && cls.kind != Tok::String) || cls.text.empty())
            fail(cls, "expected a control class");
        c.className = cls.text;
        c.id = number(-1, 65535, "control id");
        c.text = string("control text");
        c.x = number(-32768, 32767, "x");
        c.y = number(-32768, 32767, "y");
        c.cx = number(0, 32767, "width");
        c.cy = number(0, 32767, "height");
        c.style = win::WS_CHILD | win::WS_VISIBLE;
        if (atWord("style")) {
            next();
            c.style |= styles();
        }
        if (atWord("exstyle")) {
            next();
            c.exStyle = styles();
        }
        return c;
    }

    void menu()
    {
        const Token& opener = tokens_[pos_ - 1];
        Menu m;
        m.id = resId("menu id");
        menuItems(m, 0, opener);
        if (m.items.empty())
            fail(opener, "menu has no items");
        out_.menus.push_back(std::move(m));
    }

    uint32_t itemFlags()
    {
        uint32_t flags = 0;
        for (;;) {
            if (atWord("checked")) flags |= win::MF_CHECKED;
            else if (atWord("grayed")) flags |= win::MF_GRAYED;
            else break;
            next();
        }
        return flags;
    }

    void menuItems(Menu& m, int depth, const Token& opener)
    {
        for (;;) {
            expectEnd(opener, depth ? "popup" : "menu");
            const Token& t = word("a menu line");
            if (t.text == "end") return;
            MenuItem item;
            item.depth = depth;
            if (t.text == "popup") {
                if (depth >= 8)
                    fail(t, "popups nest deeper than 8 levels");
                item.text = string("popup text");
                item.flags = win::MF_POPUP | itemFlags();
                m.items.push_back(item);
                size_t at = m.items.size();
                menuItems(m, depth + 1, t);
                if (m.items.size() == at)
                    fail(t, "popup has no items");
            } else if (t.text == "item") {
                item.text = string("item text");
                item.id = number(0, 65535, "item id");
                item.flags = itemFlags();
                m.items.push_back(item);
            } else if (t.text == "separator") {
                item.flags = win::MF_SEPARATOR;
                m.items.push_back(item);
            } else {
                fail(t, "unknown menu line '" + t.text + "'");
            }
        }
    }

    void strings()
    {
        const Token& opener = tokens_[pos_ - 1];
        for (;;) {
            expectEnd(opener, "strings");
            if (atWord("end")) {
                next();
                return;
            }
            int32_t id = number(0, 65535, "string id");
            out_.strings.push_back({id, string("string text")});
        }
    }

    void accelerators()
    {
        const Token& opener = tokens_[pos_ - 1];
        AccelTable table;
        table.id = resId("accelerator table id");
        for (;;) {
            expectEnd(opener, "accelerators");
            const Token& t = next();
            if (t.kind == Tok::Word && t.text == "end") break;
            Accel a;
            if (t.kind == Tok::String) {
                // "^X" is the control character of X; otherwise one ASCII character.
                if (t.text.size() == 2 && t.text[0] == '^' && t.text[1] >= '@' && t.text[1] <= '_')
                    a.key = static_cast<uint16_t>(t.text[1] - '@');
                else if (t.text.size() == 1 && static_cast<unsigned char>(t.text[0]) < 0x80)
                    a.key = static_cast<uint16_t>(t.text[0]);
                else
                    fail(t, "accelerator key \"" + t.text + "\" is neither one ASCII character nor ^X");
            } else if (t.kind == Tok::Word && t.text.rfind("VK_", 0) == 0 && platform::VirtualKeyByName(t.text)) {
                a.fVirt = win::FVIRTKEY;
                a.key = static_cast<uint16_t>(platform::VirtualKeyByName(t.text));
            } else {
                fail(t, "expected an accelerator key: \"c\", \"^X\" or a VK_ name");
            }
            a.cmd = static_cast<uint16_t>(number(0, 65535, "command id"));
            for (;;) {
                uint8_t mod = atWord("shift") ? win::FSHIFT : atWord("control") ? win::FCONTROL
                                                            : atWord("alt")   ? win::FALT
                                                                              : 0;
                if (!mod) break;
                if (!(a.fVirt & win::FVIRTKEY))
                    fail(peek(), "modifiers apply to VK_ keys only");
                a.fVirt |= mod;
                next();
            }
            table.entries.push_back(a);
        }
        if (table.entries.empty())
            fail(opener, "accelerator table has no entries");
        out_.accelerators.push_back(std::move(table));
    }

    Image image()
    {
        const Token& opener = tokens_[pos_ - 1];
        Image img;
        img.id = resId("picture id");
        const Token& how = word("'file' or 'pixels'");
        if (how.text == "file") {
            const Token& nameTok = tokens_[pos_];
            std::string name = string("picture file");
            std::string base = path_.substr(0, path_.find_last_of('/') + 1);
            std::ifstream in(name.size() && name[0] == '/' ? name : base + name, std::ios::binary);
            if (!in)
                fail(nameTok, "cannot open picture file \"" + name + "\"");
            std::stringstream data;
            data << in.rdbuf();
            ResId id = img.id;
            std::string error;
            if (!ReadPicture(data.str(), img, error))
                fail(nameTok, "picture file \"" + name + "\": " + error);
            img.id = id;
        } else if (how.text == "pixels") {
            img.width = number(1, 4096, "picture width");
            img.height = number(1, 4096, "picture height");
            std::map<char, uint32_t> colours;
            int rows = 0;
            for (;;) {
                expectEnd(opener, "pixels");
                const Token& t = word("'color', 'row' or 'end'");
                if (t.text == "end") break;
                if (t.text == "color") {
                    const Token& key = tokens_[pos_];
                    std::string k = string("colour key");
                    if (k.size() != 1)
                        fail(key, "a colour key is one character");
                    colours[k[0]] = static_cast<uint32_t>(number(0, 0xFFFFFF, "colour 0xRRGGBB"));
                } else if (t.text == "row") {
                    const Token& rowTok = tokens_[pos_];
                    std::string row = string("pixel row");
                    if (static_cast<int>(row.size()) != img.width)
                        fail(rowTok, "pixel row has " + std::to_string(row.size()) + " pixels, the picture is " +
                                         std::to_string(img.width) + " wide");
                    if (++rows > img.height)
                        fail(rowTok, "more rows than the picture's height");
                    for (char c : row) {
                        auto it = colours.find(c);
                        if (it == colours.end())
                            fail(rowTok, std::string("pixel '") + c + "' has no colour");
                        img.rgb.push_back(static_cast<uint8_t>(it->second >> 16));
                        img.rgb.push_back(static_cast<uint8_t>(it->second >> 8));
                        img.rgb.push_back(static_cast<uint8_t>(it->second));
                    }
                } else {
                    fail(t, "unknown pixels line '" + t.text + "'");
                }
            }
            if (rows != img.height)
                fail(opener, "picture has " + std::to_string(rows) + " rows, expected " + std::to_string(img.height));
        } else {
            fail(how, "expected 'file' or 'pixels'");
        }
        return img;
    }

    std::vector<Token> tokens_;
    size_t pos_ = 0;
    std::string path_;
    Resources& out_;
};

std::string IdText(const ResId& id)
{
    return id.name.empty() ? std::to_string(id.id) : "\"" + id.name + "\"";
}

template <typename T>
bool Unique(const std::vector<T>& items, const char* kind, std::string& error)
{
    std::set<std::string> seen;
    for (const T& item : items) {
        std::string key = item.id.name;
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        if (key.empty())
            key = "#" + std::to_string(item.id.id);
        if (!seen.insert(key).second) {
            error = std::string("error: duplicate ") + kind + " " + IdText(item.id);
            return false;
        }
    }
    return true;
}

// C++ string literal; bytes outside printable ASCII as three-digit octal escapes.
std::string Literal(const std::string& s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\' || c == '?' || c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string NameLiteral(const ResId& id) { return id.name.empty() ? "nullptr" : Literal(id.name); }

} // namespace

bool ParseResources(const std::string& text, const std::string& path, Resources& out, std::string& error)
{
    try {
        Resources parsed;
        Parser(Tokenize(text), path, parsed).run();
        auto append = [](auto& to, auto& from) { to.insert(to.end(), from.begin(), from.end()); };
        append(out.dialogs, parsed.dialogs);
        append(out.menus, parsed.menus);
        append(out.strings, parsed.strings);
        append(out.accelerators, parsed.accelerators);
        append(out.bitmaps, parsed.bitmaps);
        append(out.icons, parsed.icons);
        return true;
    } catch (const Failure& f) {
        error = path + ":" + std::to_string(f.line) + ": error: " + f.message;
        return false;
    }
}

bool CheckResources(const Resources& res, std::string& error)
{
    if (!Unique(res.dialogs, "dialog", error) || !Unique(res.menus, "menu", error) ||
        !Unique(res.accelerators, "accelerator table", error) || !Unique(res.bitmaps, "bitmap", error) ||
        !Unique(res.icons, "icon", error))
        return false;
    std::set<int32_t> ids;
    for (const auto& s : res.strings)
        if (!ids.insert(s.first).second) {
            error = "error: duplicate string " + std::to_string(s.first);
            return false;
        }
    for (const Dialog& d : res.dialogs) {
        if (!d.menuId)
            continue;
        bool found = std::any_of(res.menus.begin(), res.menus.end(),
                                 [&](const Menu& m) { return m.id.name.empty() && m.id.id == d.menuId; });
        if (!found) {
            error = "error: dialog " + IdText(d.id) + " uses menu " + std::to_string(d.menuId) + ", which does not exist";
            return false;
        }
    }
    return true;
}

std::string EmitResources(const Resources& res, const std::string& ns, const std::string& symbol)
{
    std::ostringstream o;
    o << "// Written by the resource compiler from the resource files; do not edit.\n"
         "#include \"platform/ResourceTables.h\"\n\nnamespace {\n\n";
    for (size_t i = 0; i < res.dialogs.size(); ++i) {
        const Dialog& d = res.dialogs[i];
        if (d.controls.empty())
            continue;
        o << "const platform::ResControl controls" << i << "[] = {\n";
        for (const Control& c : d.controls)
            o << "    {" << Literal(c.className) << ", " << c.id << ", " << Literal(c.text) << ", " << c.x << ", "
              << c.y << ", " << c.cx << ", " << c.cy << ", 0x" << std::hex << c.style << "u, 0x" << c.exStyle
              << std::dec << "u},\n";
        o << "};\n";
    }
    for (size_t i = 0; i < res.menus.size(); ++i) {
        o << "const platform::ResMenuItem menuItems" << i << "[] = {\n";
        for (const MenuItem& m : res.menus[i].items)
            o << "    {" << m.depth << ", 0x" << std::hex << m.flags << std::dec << ", " << m.id << ", "
              << Literal(m.text) << "},\n";
        o << "};\n";
    }
    for (size_t i = 0; i < res.accelerators.size(); ++i) {
        o << "const platform::ResAccel accels" << i << "[] = {\n";
        for (const Accel& a : res.accelerators[i].entries)
            o << "    {" << int(a.fVirt) << ", " << a.key << ", " << a.cmd << "},\n";
        o << "};\n";
    }
    auto pixels = [&](const std::vector<Image>& images, const char* prefix) {
        for (size_t i = 0; i < images.size(); ++i) {
            o << "const unsigned char " << prefix << i << "[] = {";
            for (size_t k = 0; k < images[i].rgb.size(); ++k)
                o << (k % 24 ? "" : "\n    ") << int(images[i].rgb[k]) << ",";
            o << "\n};\n";
        }
    };
    pixels(res.bitmaps, "bitmapPixels");
    pixels(res.icons, "iconPixels");

    auto table = [&](const char* type, const char* name, size_t count, auto row) {
        if (!count)
            return;
        o << "const platform::" << type << " " << name << "[] = {\n";
        for (size_t i = 0; i < count; ++i)
            o << "    " << row(i) << ",\n";
        o << "};\n";
    };
    table("ResDialog", "dialogs", res.dialogs.size(), [&](size_t i) {
        const Dialog& d = res.dialogs[i];
        std::ostringstream r;
        r << "{" << d.id.id << ", " << NameLiteral(d.id) << ", " << Literal(d.caption) << ", 0x" << std::hex
          << d.style << "u, 0x" << d.exStyle << "u" << std::dec << ", " << d.x << ", " << d.y << ", " << d.cx
          << ", " << d.cy << ", " << d.fontSize << ", " << Literal(d.fontFace) << ", " << d.menuId << ", "
          << (d.controls.empty() ? std::string("nullptr") : "controls" + std::to_string(i)) << ", "
          << d.controls.size() << "}";
        return r.str();
    });
    table("ResMenu", "menus", res.menus.size(), [&](size_t i) {
        const Menu& m = res.menus[i];
        return "{" + std::to_string(m.id.id) + ", " + NameLiteral(m.id) + ", menuItems" + std::to_string(i) + ", " +
               std::to_string(m.items.size()) + "}";
    });
    auto strings = res.strings;
    std::sort(strings.begin(), strings.end());
    table("ResString", "strings", strings.size(),
          [&](size_t i) { return "{" + std::to_string(strings[i].first) + ", " + Literal(strings[i].second) + "}"; });
    table("ResAccelTable", "accelerators", res.accelerators.size(), [&](size_t i) {
        const AccelTable& a = res.accelerators[i];
        return "{" + std::to_string(a.id.id) + ", " + NameLiteral(a.id) + ", accels" + std::to_string(i) + ", " +
               std::to_string(a.entries.size()) + "}";
    });
    auto imageRow = [&](const std::vector<Image>& images, const char* prefix) {
        return [&images, prefix](size_t i) {
            const Image& m = images[i];
            return "{" + std::to_string(m.id.id) + ", " + NameLiteral(m.id) + ", " + std::to_string(m.width) + ", " +
                   std::to_string(m.height) + ", " + prefix + std::to_string(i) + "}";
        };
    };
    table("ResImage", "bitmaps", res.bitmaps.size(), imageRow(res.bitmaps, "bitmapPixels"));
    table("ResImage", "icons", res.icons.size(), imageRow(res.icons, "iconPixels"));

    auto ref = [](const char* name, size_t count) {
        return (count ? std::string(name) : std::string("nullptr")) + ", " + std::to_string(count);
    };
    o << "\n} // namespace\n\nnamespace " << ns << " {\n\nconst platform::ResourceModule& " << symbol
      << "()\n{\n    static const platform::ResourceModule module{\n        " << ref("dialogs", res.dialogs.size())
      << ", " << ref("menus", res.menus.size()) << ",\n        " << ref("strings", strings.size()) << ", "
      << ref("accelerators", res.accelerators.size()) << ",\n        " << ref("bitmaps", res.bitmaps.size()) << ", "
      << ref("icons", res.icons.size()) << "};\n    return module;\n}\n\n} // namespace " << ns << "\n";
    return o.str();
}

bool ReadPicture(const std::string& data, Image& image, std::string& error)
{
    size_t pos = 0;
    // Header fields are separated by blanks; '#' starts a comment up to the line end.
    auto field = [&](long& value) {
        for (;;) {
            while (pos < data.size() && std::isspace(static_cast<unsigned char>(data[pos])))
                ++pos;
            if (pos < data.size() && data[pos] == '#') {
                while (pos < data.size() && data[pos] != '\n')
                    ++pos;
                continue;
            }
            break;
        }
        size_t start = pos;
        while (pos < data.size() && pos - start < 9 && std::isdigit(static_cast<unsigned char>(data[pos])))
            ++pos;
        if (pos == start || (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos]))))
            return false;
        value = std::stol(data.substr(start, pos - start));
        return true;
    };
    if (data.size() < 2 || data[0] != 'P' || (data[1] != '3' && data[1] != '6')) {
        error = "not a PPM picture (P3 or P6)";
        return false;
    }
    bool text = data[1] == '3';
    pos = 2;
    long w = 0, h = 0, maxval = 0;
    if (!field(w) || !field(h) || !field(maxval) || w < 1 || h < 1 || w > 4096 || h > 4096 || maxval < 1 ||
        maxval > 255) {
        error = "bad PPM header (size 1..4096, maximum value 1..255)";
        return false;
    }
    size_t count = static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    image.rgb.assign(count, 0);
    if (!text) {
        ++pos;  // the one blank after the maximum value
        if (data.size() < pos || data.size() - pos < count) {
            error = "PPM picture is truncated";
            return false;
        }
    }
    for (size_t i = 0; i < count; ++i) {
        long v = 0;
        if (text) {
            if (!field(v) || v > maxval) {
                error = "PPM picture is truncated or has a value above its maximum";
                return false;
            }
        } else {
            v = static_cast<unsigned char>(data[pos + i]);
            if (v > maxval) {
                error = "PPM picture has a value above its maximum";
                return false;
            }
        }
        image.rgb[i] = static_cast<uint8_t>(v * 255 / maxval);
    }
    return true;
}

} // namespace rc
