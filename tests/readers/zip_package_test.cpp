#include "engine/readers/zip_package.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/env.h"
#include "tests/support/test_env.h"
#include "tests/support/zip_writer.h"

namespace quorbix {
namespace {

using testing::ZipPart;

class Collect : public PartSink {
 public:
  explicit Collect(size_t stopAfter = SIZE_MAX) : stopAfter_(stopAfter) {}
  bool Take(const char* data, size_t size) override {
    bytes.append(data, size);
    return bytes.size() < stopAfter_;
  }
  std::string bytes;

 private:
  size_t stopAfter_;
};

class ZipPackageTest : public ::testing::Test {
 protected:
  std::string Write(const std::vector<ZipPart>& parts) {
    const std::string path = dir_.File("test.zip");
    EXPECT_TRUE(testing::WriteZip(path, parts));
    return path;
  }
  testing::ScopedTempDir dir_;
};

TEST_F(ZipPackageTest, PartsByNameDeflatedOrStored) {
  const std::string big(300000, 'z');
  ZipPackage package;
  ASSERT_EQ(
      ZipStatus::kOk,
      package.Open(
          Env::Default(),
          Write({{"Word/Document.xml", "deflated"}, {"mimetype", "stored", true}, {"big.bin", big}})
              .c_str(),
          ZipLimits()));
  struct Case {
    const char* name;
    PartStatus status;
    std::string bytes;
  } cases[] = {
      {"word/document.xml", PartStatus::kComplete, "deflated"},  // names without case
      {"/WORD/document.xml", PartStatus::kComplete, "deflated"},
      {"mimetype", PartStatus::kComplete, "stored"},
      {"big.bin", PartStatus::kComplete, big},
      {"missing.xml", PartStatus::kMissing, ""},
      {"word/document.xm", PartStatus::kMissing, ""},
  };
  for (const Case& c : cases) {
    Collect sink;
    EXPECT_EQ(c.status, package.ReadPart(c.name, &sink)) << c.name;
    EXPECT_EQ(c.bytes, sink.bytes) << c.name;
  }
  EXPECT_EQ((std::vector<std::string>{"Word/Document.xml", "mimetype", "big.bin"}),
            package.PartNames());
  Collect stopping(10);
  EXPECT_EQ(PartStatus::kStopped, package.ReadPart("big.bin", &stopping));
  EXPECT_LT(stopping.bytes.size(), big.size());
}

TEST_F(ZipPackageTest, CapsBoundWhatIsInflated) {
  // A part of 1 MiB of zeros deflates to about a thousand bytes: what a bomb is made of.
  const std::string zeros(1 << 20, '\0');
  const std::string path = Write({{"a", zeros}, {"b", zeros}, {"c", "small"}});
  struct Case {
    const char* what;
    ZipLimits limits;
    std::vector<PartStatus> statuses;  // of a, b, c read in turn
    std::vector<size_t> sizes;
  } cases[] = {
      {"no cap reached",
       {2u << 20, 3u << 20, 10},
       {PartStatus::kComplete, PartStatus::kComplete, PartStatus::kComplete},
       {zeros.size(), zeros.size(), 5}},
      {"part cap",
       {1000, 1u << 30, 10},
       {PartStatus::kCapped, PartStatus::kCapped, PartStatus::kComplete},
       {1000, 1000, 5}},
      {"package cap",
       {2u << 20, 1500000, 10},
       {PartStatus::kComplete, PartStatus::kCapped, PartStatus::kCapped},
       {zeros.size(), 1500000 - zeros.size(), 0}},
  };
  for (const Case& c : cases) {
    ZipPackage package;
    ASSERT_EQ(ZipStatus::kOk, package.Open(Env::Default(), path.c_str(), c.limits)) << c.what;
    const char* names[] = {"a", "b", "c"};
    for (size_t i = 0; i < 3; ++i) {
      Collect sink;
      EXPECT_EQ(c.statuses[i], package.ReadPart(names[i], &sink)) << c.what << " " << names[i];
      EXPECT_EQ(c.sizes[i], sink.bytes.size()) << c.what << " " << names[i];
    }
  }
  ZipPackage package;
  EXPECT_EQ(ZipStatus::kTooManyEntries,
            package.Open(Env::Default(), path.c_str(), {1u << 20, 1u << 20, 2}));
}

TEST_F(ZipPackageTest, DamagedPackages) {
  const std::string path = Write({{"part.xml", std::string(5000, 'x') + "tail"}});
  const std::string bytes = testing::ReadFileBytes(path);
  ASSERT_FALSE(bytes.empty());
  struct Case {
    const char* what;
    std::string file;
    ZipStatus status;
  } cases[] = {
      {"cut before the directory", bytes.substr(0, bytes.size() / 2), ZipStatus::kNotZip},
      {"empty", "", ZipStatus::kNotZip},
      {"compound file", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + bytes,
       ZipStatus::kCompoundFile},
  };
  for (const Case& c : cases) {
    const std::string damaged = dir_.File("damaged.zip");
    ASSERT_TRUE(testing::WriteFileBytes(damaged, c.file));
    ZipPackage package;
    EXPECT_EQ(c.status, package.Open(Env::Default(), damaged.c_str(), ZipLimits())) << c.what;
  }
  ZipPackage missing;
  EXPECT_EQ(ZipStatus::kCannotOpen,
            missing.Open(Env::Default(), dir_.File("none.zip").c_str(), ZipLimits()));

  // The compressed bytes spoiled: the part reads as damaged, never as complete.
  std::string spoiled = bytes;
  const size_t data = 30 + 8;  // the local header and the name
  for (size_t i = data; i < data + 8; ++i) spoiled[i] = static_cast<char>(spoiled[i] ^ 0x5A);
  const std::string damaged = dir_.File("spoiled.zip");
  ASSERT_TRUE(testing::WriteFileBytes(damaged, spoiled));
  ZipPackage package;
  ASSERT_EQ(ZipStatus::kOk, package.Open(Env::Default(), damaged.c_str(), ZipLimits()));
  Collect sink;
  EXPECT_EQ(PartStatus::kDamaged, package.ReadPart("part.xml", &sink));
}

}  // namespace
}  // namespace quorbix
