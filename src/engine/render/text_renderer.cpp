/*
 * Keeps laid-out strings as textures in a bounded cache. render() and measure() both go through
 * lookup(), which returns a cached entry or else gets a font, has layout() strip the markup and
 * break lines, and has make() draw the pieces into one image. An entry holds size and texture
 * together, so measuring a string first makes the later draw a cache hit. The pointer lookup()
 * returns holds until a later lookup evicts that entry; both callers copy from it at once.
 */
#include "engine/render/text_renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

#include "engine/render/color_markup.h"
#include "engine/render/render_types.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// Borrowed form of Key for searching: text points into the caller's string, so a cache hit copies
// no string. It must not outlive that string.
struct KeyView {
    std::string_view text;
    int size;
    bool bold;
    uint32_t color;
    int maxWidth;
    int align;
};

struct Key {
    std::string text;
    int size;
    bool bold;
    uint32_t color;
    int maxWidth;
    int align;
    KeyView view() const { return {text, size, bold, color, maxWidth, align}; }
};

// The tuple holds references into k, so the comparison has to finish within the expression that
// made the view; storing the tuple of a temporary view would leave it dangling.
auto tie(const KeyView& k) {
    return std::tie(k.text, k.size, k.bold, k.color, k.maxWidth, k.align);
}

// Orders stored keys and borrowed views by the same fields; is_transparent is what lets map::find
// take a KeyView without building a Key. A field added to Key must also go into KeyView and tie(),
// or strings that differ only there would share an entry.
struct KeyLess {
    using is_transparent = void;
    bool operator()(const Key& a, const Key& b) const { return tie(a.view()) < tie(b.view()); }
    bool operator()(const Key& a, const KeyView& b) const { return tie(a.view()) < tie(b); }
    bool operator()(const KeyView& a, const Key& b) const { return tie(a) < tie(b.view()); }
};

// Red goes in the top byte, alpha in the lowest: bytes 255, 128, 0, 255 give 0xFF8000FF. Colours
// that come to the same bytes share a cache entry.
uint32_t packColor(Color c) {
    return static_cast<uint32_t>(toByte(c.r)) << 24 | static_cast<uint32_t>(toByte(c.g)) << 16 |
           static_cast<uint32_t>(toByte(c.b)) << 8 | toByte(c.a);
}

struct Segment {
    size_t begin, end;  // bytes of the plain text
    Color color;
    int width = 0;
};

struct Line {
    std::vector<Segment> segments;
    int width = 0;
};

bool isUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

struct TextRenderer::Impl {
    TextSettings settings;
    bool ttfReady = false;
    // One failed open turns both weights off for good, so no further file is tried.
    bool fontsMissing = false;
    std::map<std::pair<bool, int>, TTF_Font*> fonts;
    struct Entry {
        std::shared_ptr<Texture> texture;
        Vec2 size;
        uint64_t lastUse = 0;
    };
    std::map<Key, Entry, KeyLess> cache;
    uint64_t useCounter = 0;
    long long created = 0;

    explicit Impl(TextSettings s) : settings(std::move(s)) {
        ttfReady = TTF_Init() == 0;
        if (!ttfReady)
            std::fprintf(stderr, "cavewing: text is off (TTF_Init: %s)\n", TTF_GetError());
    }
    // Fonts must be closed before TTF_Quit, and TTF_Quit must match a TTF_Init that succeeded.
    ~Impl() {
        for (auto& [key, font] : fonts)
            if (font)
                TTF_CloseFont(font);
        if (ttfReady)
            TTF_Quit();
    }

    TTF_Font* font(bool bold, int size) {
        if (!ttfReady || fontsMissing)
            return nullptr;
        size = std::clamp(size, 1, 512);
        auto it = fonts.find({bold, size});
        if (it != fonts.end())
            return it->second;
        const std::string& path = bold ? settings.boldFont : settings.regularFont;
        TTF_Font* f = TTF_OpenFont(path.c_str(), size);
        if (!f) {
            // Once per renderer: a missing font must not flood the log every frame.
            fontsMissing = true;
            std::fprintf(stderr, "cavewing: text is off, font \"%s\" could not be opened (%s)\n",
                         path.c_str(), TTF_GetError());
            return nullptr;
        }
        fonts[{bold, size}] = f;
        return f;
    }

    int width(TTF_Font* f, const std::string& plain, size_t begin, size_t end) {
        if (end <= begin)
            return 0;
        const std::string piece = plain.substr(begin, end - begin);
        int w = 0, h = 0;
        TTF_SizeUTF8(f, piece.c_str(), &w, &h);
        return w;
    }

    // Plain text, the colour of each byte, and the lines it breaks into.
    void layout(TTF_Font* f, std::string_view text, const TextStyle& style, std::string& plain,
                std::vector<Color>& colors, std::vector<Line>& lines) {
        std::vector<TextRun> runs;
        parseColorMarkup(text, style.color, runs);
        for (const TextRun& r : runs) {
            plain += r.text;
            colors.insert(colors.end(), r.text.size(), r.color);
        }
        std::vector<std::pair<size_t, size_t>> ranges;
        const int maxWidth = style.maxWidth;
        size_t paraStart = 0;
        // The test is <= so that text ending in a newline gets its last empty line: an "a" and a
        // newline give the ranges 0-1 and 2-2, and empty plain text gives one empty line.
        while (paraStart <= plain.size()) {
            size_t paraEnd = plain.find('\n', paraStart);
            if (paraEnd == std::string::npos)
                paraEnd = plain.size();
            // lineEnd is the end of the last word that fits and pos the start of the next one to
            // try. With room for five equal characters, "aa bb cc" accepts ends 2 and 5, fails at
            // 8, emits 0-5 and restarts at 6, dropping the space.
            size_t lineStart = paraStart, lineEnd = paraStart, pos = paraStart;
            const size_t linesBefore = ranges.size();
            while (maxWidth > 0 && pos < paraEnd) {
                size_t wordEnd = plain.find(' ', pos);
                if (wordEnd == std::string::npos || wordEnd > paraEnd)
                    wordEnd = paraEnd;
                if (width(f, plain, lineStart, wordEnd) <= maxWidth) {
                    lineEnd = wordEnd;
                    pos = std::min(wordEnd + 1, paraEnd);
                    if (wordEnd == paraEnd)
                        break;
                } else if (lineEnd > lineStart) {
                    // pos does not move past the word that did not fit, so it is tried again at
                    // the start of the new line.
                    ranges.emplace_back(lineStart, lineEnd);
                    lineStart = lineEnd = pos;
                } else {
                    // One word wider than the line: cut it between characters.
                    size_t cut = lineStart;
                    for (size_t k = lineStart + 1; k <= wordEnd; ++k) {
                        if (k < wordEnd && isUtf8Continuation(plain[k]))
                            continue;
                        // At least one character is taken even when it is too wide, or the loop
                        // would never advance. With 10-pixel characters and a limit of 35,
                        // "abcdef" is cut after three.
                        if (width(f, plain, lineStart, k) > maxWidth && cut > lineStart)
                            break;
                        cut = k;
                    }
                    ranges.emplace_back(lineStart, cut);
                    pos = cut;
                    while (pos < paraEnd && plain[pos] == ' ')
                        ++pos;
                    lineStart = lineEnd = pos;
                }
            }
            if (maxWidth <= 0)
                lineEnd = paraEnd;
            // An empty paragraph is still a line; a paragraph that ended exactly at a cut is not.
            if (lineEnd > lineStart || ranges.size() == linesBefore)
                ranges.emplace_back(lineStart, lineEnd);
            paraStart = paraEnd + 1;
        }
        for (auto [b, e] : ranges) {
            Line line;
            for (size_t i = b; i < e;) {
                size_t j = i + 1;
                while (j < e && colors[j] == colors[i])
                    ++j;
                // Width is measured per piece since each colour is drawn separately; make() moves
                // x by the same widths, so alignment works from their sum.
                Segment s{i, j, colors[i], width(f, plain, i, j)};
                line.width += s.width;
                line.segments.push_back(s);
                i = j;
            }
            lines.push_back(std::move(line));
        }
    }

    Entry* lookup(std::string_view text, const TextStyle& style) {
        // Negative wrap widths mean no wrapping, as 0 does, so they are folded into one key.
        const KeyView key{text,
                          style.size,
                          style.bold,
                          packColor(style.color),
                          std::max(0, style.maxWidth),
                          static_cast<int>(style.align)};
        auto it = cache.find(key);
        if (it != cache.end()) {
            it->second.lastUse = ++useCounter;
            return &it->second;
        }
        TTF_Font* f = font(style.bold, style.size);
        if (!f)
            return nullptr;
        Entry entry = make(f, text, style);
        entry.lastUse = ++useCounter;
        // Eviction comes before insertion, so the new entry cannot be the one thrown out. A limit
        // of 0 counts as 1, which keeps room for the entry returned here. A texture still held
        // elsewhere outlives its entry through the shared pointer.
        if (cache.size() >= std::max<size_t>(1, settings.cacheLimit)) {
            auto oldest = std::min_element(cache.begin(), cache.end(), [](const auto& a, const auto& b) {
                return a.second.lastUse < b.second.lastUse;
            });
            cache.erase(oldest);
        }
        auto [inserted, ok] =
            cache.emplace(Key{std::string(key.text), key.size, key.bold, key.color, key.maxWidth, key.align},
                          std::move(entry));
        return &inserted->second;
    }

    Entry make(TTF_Font* f, std::string_view text, const TextStyle& style) {
        std::string plain;
        std::vector<Color> colors;
        std::vector<Line> lines;
        layout(f, text, style, plain, colors, lines);
        int w = 0;
        for (const Line& l : lines)
            w = std::max(w, l.width);
        const int skip = TTF_FontLineSkip(f);
        // The last line adds only its font height: three lines with a skip of 28 and a height of
        // 27 take 2 * 28 + 27 = 83 pixels.
        const int h = lines.empty() ? 0 : static_cast<int>(lines.size() - 1) * skip + TTF_FontHeight(f);
        Entry entry;
        entry.size = {static_cast<float>(w), static_cast<float>(h)};
        if (w <= 0 || h <= 0)
            return entry;

        SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!canvas)
            return entry;
        SDL_FillRect(canvas, nullptr, 0);
        for (size_t li = 0; li < lines.size(); ++li) {
            const Line& line = lines[li];
            int x = style.align == TextAlign::Left     ? 0
                    : style.align == TextAlign::Center ? (w - line.width) / 2
                                                       : w - line.width;
            for (const Segment& s : line.segments) {
                const std::string piece = plain.substr(s.begin, s.end - s.begin);
                // Glyphs are drawn opaque, so alpha in a markup colour has no effect; the style's
                // alpha is applied below to the whole image.
                const SDL_Color c{toByte(s.color.r), toByte(s.color.g), toByte(s.color.b), 255};
                if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, piece.c_str(), c)) {
                    // Copies the glyph's colour and alpha as they are; blending onto the
                    // transparent canvas would darken the soft edges.
                    SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
                    SDL_Rect at{x, static_cast<int>(li) * skip, glyphs->w, glyphs->h};
                    SDL_BlitSurface(glyphs, nullptr, canvas, &at);
                    SDL_FreeSurface(glyphs);
                }
                x += s.width;
            }
        }
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
        SDL_LockSurface(canvas);
        const float alpha = clamp(style.color.a, 0.0f, 1.0f);
        for (int y = 0; y < h; ++y) {
            const auto* row =
                static_cast<const uint8_t*>(canvas->pixels) + static_cast<ptrdiff_t>(y) * canvas->pitch;
            uint8_t* out = rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4u;
            std::copy(row, row + static_cast<ptrdiff_t>(w) * 4, out);
            // Coverage times alpha, rounded: 201 at alpha 0.5 becomes 101.
            for (int x = 0; x < w; ++x)
                out[x * 4 + 3] = static_cast<uint8_t>(out[x * 4 + 3] * alpha + 0.5f);
        }
        SDL_UnlockSurface(canvas);
        SDL_FreeSurface(canvas);
        entry.texture = Texture::fromPixels(w, h, std::move(rgba));
        ++created;
        return entry;
    }
};

TextRenderer::TextRenderer(TextSettings settings) : m_impl(std::make_unique<Impl>(std::move(settings))) {}

TextRenderer::~TextRenderer() = default;

std::shared_ptr<Texture> TextRenderer::render(std::string_view text, const TextStyle& style) {
    if (text.empty())
        return nullptr;
    Impl::Entry* e = m_impl->lookup(text, style);
    return e ? e->texture : nullptr;
}

Vec2 TextRenderer::measure(std::string_view text, const TextStyle& style) {
    if (text.empty())
        return {};
    Impl::Entry* e = m_impl->lookup(text, style);
    return e ? e->size : Vec2{};
}

bool TextRenderer::fontsAvailable() const {
    return m_impl->ttfReady && !m_impl->fontsMissing;
}

long long TextRenderer::texturesCreated() const {
    return m_impl->created;
}

size_t TextRenderer::cacheSize() const {
    return m_impl->cache.size();
}

}  // namespace engine
