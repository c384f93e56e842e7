/*
 * Checks how an http or https URL is split into its parts, and how form fields become text and are
 * read back. parseHttpUrl returns whether it took the text: on success it fills the url, on
 * refusal it gives an error and leaves the url as it was. The form tests compare exact encoded
 * text first, then decode it again and compare the fields.
 */
#include "engine/http/http_url.h"

#include <gtest/gtest.h>

namespace {

// One accepted URL and the parts expected of it. The target is the path with its query, without
// the fragment, and starts with "/" even where the text has no path.
struct GoodUrl {
    const char* text;
    bool https;
    const char* host;
    int port;
    const char* target;
};

TEST(HttpUrl, AcceptsWellFormedUrls) {
    // The scheme matches in upper or lower case, while the host keeps its spelling. A missing port
    // becomes 80 for http and 443 for https, and the brackets of an IPv6 host are dropped:
    // "[::1]:81" gives host "::1" and port 81.
    const GoodUrl cases[] = {
        {"http://example.com", false, "example.com", 80, "/"},
        {"HTTP://Example.com:8080/a/b?c=d&e=f+g#frag", false, "Example.com", 8080, "/a/b?c=d&e=f+g"},
        {"http://h?x=1", false, "h", 80, "/?x=1"},
        {"https://list.server-1.net/Voidarena/voidArena-A1233883.php", true, "list.server-1.net", 443,
         "/Voidarena/voidArena-A1233883.php"},
        {"http://127.0.0.1:65535/p%20q", false, "127.0.0.1", 65535, "/p%20q"},
        {"http://[::1]:81/x", false, "::1", 81, "/x"},
        {"http://host.example./", false, "host.example.", 80, "/"},
    };
    for (const GoodUrl& c : cases) {
        SCOPED_TRACE(c.text);
        engine::HttpUrl url;
        std::string error;
        ASSERT_TRUE(engine::parseHttpUrl(c.text, url, error)) << error;
        EXPECT_EQ(url.https, c.https);
        EXPECT_EQ(url.host, c.host);
        EXPECT_EQ(url.port, c.port);
        EXPECT_EQ(url.target, c.target);
    }
}

TEST(HttpUrl, RefusesMalformedUrlsWithAReason) {
    // Ports 0 and 65536 lie just outside the accepted range, whose upper end 65535 is among the
    // good cases.
    const char* cases[] = {
        "",
        "example.com/path",
        "://example.com/",
        "ftp://example.com/",
        "http://",
        "http:///path",
        "http://?q",
        "http://:80/",
        "http://host:/",
        "http://host:0/",
        "http://host:65536/",
        "http://host:8o/",
        "http://host:80:81/",
        "http://ho st/",
        "http://host/pa th",
        "http://host/a\r\nX-Injected: 1",
        "http://host/\x01",
        "http://host/\x7f",
        "http://host/caf\xc3\xa9",
        "http://user:pw@host/",
        "http://[::1/",
        "http://[zz]/",
        "http://a..b/",
        "http://-a/",
        "http://host/100%",
        "http://host/%zz",
        "http://host/a\\b",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        engine::HttpUrl url;
        // A preset value shows whether a refused text wrote anything into the caller's url.
        url.host = "untouched";
        std::string error;
        EXPECT_FALSE(engine::parseHttpUrl(text, url, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(url.host, "untouched");
    }
}

TEST(HttpUrl, NulByteInsideTheTextIsRefused) {
    // The length is given because a plain literal would end at the NUL and leave the well-formed
    // 13-character URL before it.
    const std::string text("http://host/a\0b", 15);
    engine::HttpUrl url;
    std::string error;
    EXPECT_FALSE(engine::parseHttpUrl(text, url, error));
}

TEST(HttpFormEncoding, EscapesEverythingButUnreservedCharacters) {
    EXPECT_EQ(engine::formUrlEncode({}), "");
    EXPECT_EQ(engine::formUrlEncode({{"name", "Ann"}, {"eMail", ""}, {"message", "hi"}}),
              "name=Ann&eMail=&message=hi");
    EXPECT_EQ(engine::formUrlEncode({{"a&b=c", "x y+z&w=v"}}), "a%26b%3Dc=x+y%2Bz%26w%3Dv");
    // Escapes are made byte by byte with upper-case digits, so one two-byte UTF-8 letter becomes
    // %C3%A9.
    EXPECT_EQ(engine::formUrlEncode({{"k", "-._~%/\xc3\xa9\n"}}), "k=-._~%25%2F%C3%A9%0A");
}

TEST(HttpFormEncoding, DecodesWhatItEncodesAndToleratesBrokenForms) {
    const engine::HttpFormFields fields = {
        {"a&b=c", "x y+z&w=v"}, {"k", "-._~%/\xc3\xa9\n"}, {"empty", ""}, {"k", "again"}};
    // The name "k" occurs twice, so repeated names and their order must survive the round trip.
    EXPECT_EQ(engine::formUrlDecode(engine::formUrlEncode(fields)), fields);

    using F = engine::HttpFormFields;
    const struct {
        const char* text;
        F fields;
    } cases[] = {
        {"", {}},
        {"&&", {}},
        {"=v&k=1", {{"k", "1"}}},                // no name: dropped
        {"flag&k=", {{"flag", ""}, {"k", ""}}},  // no "=": an empty value
        {"k=a=b", {{"k", "a=b"}}},               // the name ends at the first "="
        {"k=%4", {{"k", "%4"}}},                 // broken escapes stay as they are
        {"k=%zz%", {{"k", "%zz%"}}},
        {"k=%00%FF%4a", {{"k", std::string("\0\xff\x4a", 3)}}},
        {"b=2&a=1", {{"b", "2"}, {"a", "1"}}},  // in the order they came
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::formUrlDecode(c.text), c.fields) << c.text;
}

}  // namespace
