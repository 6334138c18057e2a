// The header Referer of requests that the window makes for its pages.
#include <gtest/gtest.h>

#include "desktop/window/shared/Referer.h"

using namespace desktop;

namespace {

constexpr auto kWhole = ReferrerPolicy::NoReferrerWhenDowngrade;
constexpr auto kOrigin = ReferrerPolicy::StrictOriginWhenCrossOrigin;

TEST(RefererTest, TheSameOriginGetsTheUrlOfTheDocument) {
    for (const auto policy : {kWhole, kOrigin}) {
        EXPECT_EQ(refererOf("http://a.example/app/index.html?x=1", "http://a.example/clip.mp4", policy),
                  "http://a.example/app/index.html?x=1");
        EXPECT_EQ(refererOf("https://a.example:444/", "https://A.example:444/clip.mp4", policy),
                  "https://a.example:444/");
        EXPECT_EQ(refererOf("http://a.example:80/", "http://a.example/clip.mp4", policy),
                  "http://a.example/");
    }
}

TEST(RefererTest, FragmentAndUserStayWithTheDocument) {
    for (const auto policy : {kWhole, kOrigin}) {
        EXPECT_EQ(refererOf("http://me:secret@a.example/app#part", "http://a.example/clip.mp4", policy),
                  "http://a.example/app");
    }
}

TEST(RefererTest, AnotherOriginGetsWhatThePolicySays) {
    for (const char* url :
         {"http://b.example/clip.mp4", "http://a.example:8080/clip.mp4", "https://a.example/"}) {
        EXPECT_EQ(refererOf("http://me@a.example/app/?x=1#part", url, kWhole), "http://a.example/app/?x=1");
        EXPECT_EQ(refererOf("http://me@a.example/app/?x=1#part", url, kOrigin), "http://a.example/");
    }
    EXPECT_EQ(refererOf("http://[::1]:8080/app", "http://b.example/", kOrigin), "http://[::1]:8080/");
}

TEST(RefererTest, WhatIsEncryptedIsNotToldInTheClear) {
    for (const auto policy : {kWhole, kOrigin}) {
        EXPECT_EQ(refererOf("https://a.example/app", "http://a.example/clip.mp4", policy), "");
    }
}

TEST(RefererTest, OtherDocumentsAreNotTold) {
    for (const auto policy : {kWhole, kOrigin}) {
        for (const char* document :
             {"", "about:blank", "file:///home/me/app.html", "data:text/html,x", "http:///x"}) {
            EXPECT_EQ(refererOf(document, "http://a.example/clip.mp4", policy).find("me"), std::string::npos);
        }
        EXPECT_EQ(refererOf("file:///home/me/app.html", "http://a.example/clip.mp4", policy), "");
        EXPECT_EQ(refererOf("", "http://a.example/clip.mp4", policy), "");
        EXPECT_EQ(refererOf("http://a.example/app", "no URL", policy), "");
    }
}

} // namespace
