// A library loaded while the game runs: its calls are found by name, and what is missing (the
// library, or a call in it) is said in words the log can show, naming the package that has it.

#include "platform/compat/shared_library.hpp"

#include <gtest/gtest.h>
#include <string>

namespace klipso {
namespace {

TEST(SharedLibrary, CallsAreFoundByNameAndWhatIsMissingIsNamed) {
    SharedLibrary zlib({"libnot-a-library.so.9", "libz.so.1"}, "the compression library", "zlib1g");
    unsigned long (*crc32)(unsigned long, const unsigned char*, unsigned) = nullptr;
    ASSERT_TRUE(zlib.find("crc32", crc32)) << zlib.why();
    EXPECT_EQ(crc32(0, reinterpret_cast<const unsigned char*>("abc"), 3), 0x352441c2u);
    EXPECT_EQ(zlib.why(), "");
    void (*none)() = nullptr;
    EXPECT_FALSE(zlib.find("klipso_no_such_call", none));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(zlib.why(), "the compression library has no klipso_no_such_call");
    EXPECT_TRUE(zlib.find("crc32", crc32)) << "a later call is still found";
    EXPECT_EQ(zlib.why(), "the compression library has no klipso_no_such_call")
        << "the first fault stays";

    SharedLibrary missing({"libnot-a-library.so.9"}, "the sound library", "libsound0");
    EXPECT_FALSE(missing.find("crc32", crc32));
    EXPECT_EQ(missing.why().rfind("the sound library cannot be loaded (", 0), 0u) << missing.why();
    EXPECT_NE(missing.why().find("Debian: libsound0"), std::string::npos) << missing.why();
}

} // namespace
} // namespace klipso
