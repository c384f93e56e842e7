/*
 * Tests the clipboard in both of its modes: its own text store while SDL video is down, and the
 * system clipboard while video is up.
 */
#include "engine/device/clipboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/device/device.h"

TEST(Clipboard, RoundTripWithoutVideo) {
    // The test holds only without video; an earlier test that left it running would send the text
    // to the system clipboard instead.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    engine::Device device;
    EXPECT_EQ(device.clipboardText(), "");
    // Non-ASCII bytes, separators and a newline must all come back unchanged.
    const std::string level = "v2;name=Cave \xe6\xb4\x9e;gravity=47\n0,0 10,0 10,10";
    device.setClipboardText(level);
    EXPECT_EQ(device.clipboardText(), level);
    device.setClipboardText("");
    EXPECT_EQ(device.clipboardText(), "");
    // The system clipboard holds C strings; ours keeps the same text.
    device.setClipboardText(std::string("before\0after", 12));
    // Text ends at the first zero byte, so 6 of the 12 bytes remain.
    EXPECT_EQ(device.clipboardText(), "before");
}

TEST(Clipboard, UsesTheSystemClipboardWhileVideoIsUp) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // The inner scope ends the clipboard's life before video is shut down.
        engine::Clipboard clipboard;
        clipboard.setText("copied level");
        char* system = SDL_GetClipboardText();
        ASSERT_NE(system, nullptr);
        EXPECT_STREQ(system, "copied level");
        // SDL hands the caller its own copy, which must be released with SDL_free.
        SDL_free(system);

        SDL_SetClipboardText("pasted from elsewhere");
        // Text is read from the system at each call, so a copy made by another program wins over
        // the last setText.
        EXPECT_EQ(clipboard.text(), "pasted from elsewhere");
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
