// The save-state file in memory: round trips, the layout byte for byte, and a table of damaged,
// hostile and foreign files, each refused with its reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "StateCraft.h"
#include "savestate/StateFile.h"

namespace zarvex {
namespace {

using test::Crafted;
using test::PackedSection;
using test::TCraft;

// 61440 bytes, the size that the refusal messages for thumbnails spell out.
constexpr std::size_t kThumbnailBytes = FrameWidth * FrameHeight;

TImageIdentity Image() {
  const std::uint8_t text[] = "an image";
  return {Sha1(text, sizeof text), 40976};
}

// The frame number needs more than 32 bits, so a reader or writer that kept just four bytes of the
// field would fail the comparisons.
TStateInfo Info() {
  return {Image(), 123456789012u, 1767225600};
}

// Every value is below 64, so encoding leaves the picture unchanged and it can be compared
// directly. Pixel 256, for example, is 36 + 1 = 37.
TFrameBuffer Picture() {
  TFrameBuffer picture;
  for (std::size_t i = 0; i < picture.Pixels.size(); ++i) {
    picture.Pixels[i] = static_cast<std::uint8_t>((i / 7 + i / 256) % 64);
  }
  return picture;
}

// The standard fixes the generator's sequence, so a seed gives the same bytes on every platform.
// Such bytes hardly compress, unlike those of Pattern.
std::vector<std::uint8_t> Noise(std::size_t size, unsigned seed = 1) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

// Mostly zeros, so it packs well: byte 13 is 13, byte 14 is 0, and byte 260 is 4 after the cut to
// eight bits.
std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i % 13 == 0 ? i : 0);
  return bytes;
}

std::vector<std::uint8_t> Pixels(const TFrameBuffer& picture) {
  return {picture.Pixels.begin(), picture.Pixels.end()};
}

TStateFile State(std::vector<std::uint8_t> body) {
  return {Info(), Picture(), std::move(body)};
}

// The sections the encoder writes for State(body), for crafted variations of it.
TCraft CraftOf(const std::vector<std::uint8_t>& body) {
  // StateRoundTrip compares this with the encoder's output byte for byte, so the order of the
  // sections and the compression level in ZlibPacked must both match the encoder's.
  return {
      1, 0, 76, Info(), {PackedSection("THMB", Pixels(Picture())), PackedSection("MACH", body)}};
}

// Gives the reason as text so that a table can compare it. A file that decodes gives "(decoded)",
// which matches no expected reason and so fails its row.
std::string DecodeError(const std::vector<std::uint8_t>& file,
                        const TImageIdentity& image = Image()) {
  try {
    DecodeState(file.data(), file.size(), image);
  } catch (const TStateFormatError& error) {
    return error.what();
  }
  return "(decoded)";
}

struct TRoundTrip {
  const char* Name;
  std::vector<std::uint8_t> Body;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in failures in
// place of the raw bytes of the struct.
void PrintTo(const TRoundTrip& row, std::ostream* out) {
  *out << row.Name;
}

class StateRoundTrip : public testing::TestWithParam<TRoundTrip> {};

TEST_P(StateRoundTrip, DecodesWhatWasEncodedInTheDocumentedLayout) {
  const TStateFile state = State(GetParam().Body);
  const std::vector<std::uint8_t> file = EncodeState(state);
  // Compared with a file built by hand, because a round trip alone would also pass if encoder and
  // decoder shared the same mistake about the layout.
  EXPECT_EQ(file, Crafted(CraftOf(GetParam().Body)));

  const TStateFile decoded = DecodeState(file.data(), file.size(), Image());
  EXPECT_EQ(decoded.Info, state.Info);
  EXPECT_EQ(decoded.Thumbnail.Pixels, state.Thumbnail.Pixels);
  EXPECT_EQ(decoded.Body, state.Body);

  const TStatePreview preview = PeekState(file.data(), file.size());
  EXPECT_EQ(preview.Info, state.Info);
  EXPECT_EQ(preview.Thumbnail.Pixels, state.Thumbnail.Pixels);
}

// The bodies range from nothing at all, which is still a valid zlib stream, to noise that cannot
// be made smaller by packing.
INSTANTIATE_TEST_SUITE_P(Bodies, StateRoundTrip,
                         testing::Values(TRoundTrip{"Empty", {}}, TRoundTrip{"OneByte", {0x5A}},
                                         TRoundTrip{"Typical", Pattern(24 * 1024)},
                                         TRoundTrip{"MebibyteOfNoise", Noise(1 << 20)}),
                         [](const auto& row) { return std::string(row.param.Name); });

// Files a later minor or another writer may make, which this reader takes.
struct TAccepted {
  const char* Name;
  // A function, so the file is built when its test runs and not while the tests are being
  // registered.
  std::function<TCraft()> Make;
  std::vector<std::uint8_t> Thumbnail;
};

void PrintTo(const TAccepted& row, std::ostream* out) {
  *out << row.Name;
}

class StateAccepted : public testing::TestWithParam<TAccepted> {};

// Each row must keep the body Pattern(5000) and the header's Info(), which are checked for all
// rows alike. The thumbnail is the one expectation a row sets for itself.
TEST_P(StateAccepted, DecodesTheBodyAndThumbnail) {
  const std::vector<std::uint8_t> file = Crafted(GetParam().Make());
  const TStateFile decoded = DecodeState(file.data(), file.size(), Image());
  EXPECT_EQ(decoded.Info, Info());
  EXPECT_EQ(decoded.Body, Pattern(5000));
  EXPECT_EQ(Pixels(decoded.Thumbnail), GetParam().Thumbnail);
  EXPECT_EQ(Pixels(PeekState(file.data(), file.size()).Thumbnail), GetParam().Thumbnail);
}

INSTANTIATE_TEST_SUITE_P(
    Variations, StateAccepted,
    testing::Values(TAccepted{"UnknownSectionsSkipped",
                              [] {
                                TCraft craft = CraftOf(Pattern(5000));
                                // Noise is no zlib stream and 77 is not its size, so the file
                                // decodes only if sections with an unknown tag are never unpacked.
                                const test::TCraftSection unknown{"XTRA", Noise(300), 77};
                                // Placed between the thumbnail and the machine state, so the
                                // reader has to step over it by its packed size to reach the body.
                                // The second copy below shows that unknown tags may repeat.
                                craft.Sections.insert(craft.Sections.begin() + 1, unknown);
                                craft.Sections.push_back(unknown);
                                // No packed bytes follow, so this section is its 12-byte header
                                // alone and ends exactly where the file does.
                                craft.Sections.push_back({"", {}, 0});
                                return craft;
                              },
                              Pixels(Picture())},
                    TAccepted{"NewerMinorWithALongerHeader",
                              [] {
                                TCraft craft = CraftOf(Pattern(5000));
                                craft.Minor = 9;
                                // Adds 24 filler bytes after the known 76. The sections now start
                                // at 100, so the reader must find them by the header's size field,
                                // and the header's checksum covers the filler too.
                                craft.HeaderSize = 100;
                                return craft;
                              },
                              Pixels(Picture())},
                    TAccepted{"SectionsInAnotherOrder",
                              [] {
                                TCraft craft = CraftOf(Pattern(5000));
                                std::swap(craft.Sections[0], craft.Sections[1]);
                                return craft;
                              },
                              Pixels(Picture())},
                    TAccepted{"NoThumbnailGivesABlankOne",
                              [] {
                                TCraft craft = CraftOf(Pattern(5000));
                                // Removes the thumbnail, the first section in CraftOf. Its absence
                                // is no error, unlike that of the machine state.
                                craft.Sections.erase(craft.Sections.begin());
                                return craft;
                              },
                              std::vector<std::uint8_t>(kThumbnailBytes, HiddenBackgroundColour)}),
    [](const auto& row) { return std::string(row.param.Name); });

// A good file as the encoder writes it, for damaging.
std::vector<std::uint8_t> Good() {
  // The 4096 here is the size that the messages about an unpackable "MACH" section repeat.
  return EncodeState(State(Pattern(4096)));
}

// The checksums are left as they were: the messages expected of cut files name the length, so that
// is checked first. Up to 76 bytes the header is the measure, and beyond it the payload size in
// the header gives the full length.
std::vector<std::uint8_t> Cut(std::size_t size) {
  std::vector<std::uint8_t> file = Good();
  file.resize(size);
  return file;
}

// A negative offset counts from the end.
std::vector<std::uint8_t> Flipped(std::ptrdiff_t at, bool fixChecksums = false) {
  std::vector<std::uint8_t> file = Good();
  // The signed size keeps the sum correct for a negative offset: -10 in a file of n bytes is n -
  // 10, which lies in the packed machine state. The XOR flips a single bit.
  file[static_cast<std::size_t>(at >= 0 ? at : std::ssize(file) + at)] ^= 0x10;
  if (fixChecksums) test::FixChecksums(file);
  return file;
}

// With both checksums right: damage only the sections' own checks can find.
std::vector<std::uint8_t> WithField(std::size_t at, std::uint64_t value, int bytes,
                                    bool fixChecksums = true) {
  std::vector<std::uint8_t> file = Good();
  test::PutLe(file, at, value, bytes);
  // Must stay off when the value is a header size beyond the file, because FixChecksums reads that
  // field to decide which bytes to sum and would run past the buffer.
  if (fixChecksums) test::FixChecksums(file);
  return file;
}

// Only the header comes from CraftOf. The list replaces its sections as given, so repeated,
// missing or reordered ones reach the decoder.
std::vector<std::uint8_t> WithSections(std::vector<test::TCraftSection> sections) {
  TCraft craft = CraftOf({});
  craft.Sections = std::move(sections);
  return Crafted(craft);
}

test::TCraftSection Machine(std::size_t size = 5000) {
  return PackedSection("MACH", Pattern(size));
}

test::TCraftSection Thumbnail() {
  return PackedSection("THMB", Pixels(Picture()));
}

// Changes the claimed size alone and leaves the packed bytes as they are, so the claim and the
// stream disagree.
test::TCraftSection Declared(test::TCraftSection section, std::uint32_t unpackedSize) {
  section.UnpackedSize = unpackedSize;
  return section;
}

struct TRefused {
  const char* Name;
  std::function<std::vector<std::uint8_t>()> Make;
  // what(), or its start when this ends with "...", its end when this starts with "..."
  std::string Reason;
};

void PrintTo(const TRefused& row, std::ostream* out) {
  *out << row.Name;
}

class StateRefused : public testing::TestWithParam<TRefused> {};

// Some reasons are compared only in part, because the full length of a file depends on how small
// zlib packs its sections, and the table should not depend on that.
TEST_P(StateRefused, SaysWhy) {
  const std::string& reason = GetParam().Reason;
  const std::string error = DecodeError(GetParam().Make());
  if (reason.starts_with("...")) {
    EXPECT_THAT(error, testing::EndsWith(reason.substr(3)));
  } else if (reason.ends_with("...")) {
    EXPECT_THAT(error, testing::StartsWith(reason.substr(0, reason.size() - 3)));
  } else {
    EXPECT_EQ(error, reason);
  }
}

// The payload starts at 76; the thumbnail's packed bytes at 88.

INSTANTIATE_TEST_SUITE_P(
    Files, StateRefused,
    testing::Values(
        TRefused{"ZeroLength", [] { return Cut(0); }, "the file is empty"},
        TRefused{"CutInTheMagic", [] { return Cut(5); }, "cut short at byte 5 of 76"},
        TRefused{"CutInTheHeader", [] { return Cut(40); }, "cut short at byte 40 of 76"},
        TRefused{"CutAfterTheHeader", [] { return Cut(76); }, "cut short at byte 76 of ..."},
        TRefused{"CutInTheThumbnail", [] { return Cut(100); }, "cut short at byte 100 of ..."},
        TRefused{"CutByOneByte", [] { return Cut(Good().size() - 1); }, "cut short at byte ..."},
        TRefused{"Text",
                 [] {
                   // Five bytes, as in CutInTheMagic, but these do not begin the magic. A foreign
                   // file is told apart from a shortened one even when both are this short.
                   return std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'};
                 },
                 "not a Zarvex save state"},
        TRefused{"FlippedMagic", [] { return Flipped(3); }, "not a Zarvex save state"},
        TRefused{"NewerMajor", [] { return WithField(8, 2, 2); },
                 "made by a newer Zarvex: format 2"},
        TRefused{"FarNewerMajorUnchecked",
                 [] {
                   // The 16 bytes end before the header's checksum, yet the version is reported
                   // and not the short length. A newer major is thus refused before anything else
                   // in the header is relied on. 300 also needs both bytes of the field.
                   std::vector<std::uint8_t> file = Good();
                   file.resize(16);
                   test::PutLe(file, 8, 300, 2);
                   return file;
                 },
                 "made by a newer Zarvex: format 300"},
        TRefused{"MajorZero", [] { return WithField(8, 0, 2); },
                 "of format 0, which this Zarvex does not read"},
        TRefused{"HeaderTooShort", [] { return WithField(12, 40, 4); },
                 "damaged: the header is 40 bytes, fewer than 76"},
        TRefused{"HeaderBeyondTheFile", [] { return WithField(12, 0xFFFFFFFF, 4, false); },
                 "cut short at byte ..."},
        TRefused{"FlippedMinor", [] { return Flipped(10); },
                 "damaged: the header's checksum does not match"},
        TRefused{"FlippedImageSha1", [] { return Flipped(25); },
                 "damaged: the header's checksum does not match"},
        TRefused{"FlippedFrame", [] { return Flipped(50); },
                 "damaged: the header's checksum does not match"},
        TRefused{"FlippedTime", [] { return Flipped(63); },
                 "damaged: the header's checksum does not match"},
        TRefused{"FlippedHeaderChecksum", [] { return Flipped(17); },
                 "damaged: the header's checksum does not match"},
        TRefused{"FlippedSectionTag", [] { return Flipped(77); },
                 "damaged: the checksum of its contents does not match"},
        TRefused{"FlippedThumbnail", [] { return Flipped(95); },
                 "damaged: the checksum of its contents does not match"},
        TRefused{"FlippedBody", [] { return Flipped(-10); },
                 "damaged: the checksum of its contents does not match"},
        TRefused{"FlippedContentsChecksumField", [] { return Flipped(73); },
                 "damaged: the header's checksum does not match"},
        TRefused{"BytesAfterTheEnd",
                 [] {
                   std::vector<std::uint8_t> file = Good();
                   // The payload size still describes the original contents, so the surplus is
                   // exactly these three bytes.
                   file.insert(file.end(), {1, 2, 3});
                   return file;
                 },
                 "damaged: 3 bytes after its end"},
        TRefused{"PayloadLongerThanTheFile", [] { return WithField(64, 1ull << 62, 8); },
                 "cut short at byte ..."},
        TRefused{"PayloadSizeThatWraps", [] { return WithField(64, ~0ull - 10, 8); },
                 "... of 18446744073709551615"},
        TRefused{"OtherImage",
                 [] {
                   // There are no sections either, so the reason also shows that the image is
                   // compared before the machine state is looked for.
                   return Crafted({1, 0, 76, {TImageIdentity{{1}, 40976}}, {}});
                 },
                 "belongs to another image"},
        TRefused{"OtherImageSize",
                 [] {
                   // The same hash with a size one larger: both parts of the identity must match.
                   return Crafted({1, 0, 76, {{Image().Sha1, 40977}}, {}});
                 },
                 "belongs to another image"},
        // Every check below sees right checksums: a writer's fault or a hostile file.
        TRefused{"FlippedBodyStream", [] { return Flipped(-10, true); },
                 "damaged: section \"MACH\" does not unpack to its 4096 bytes"},
        TRefused{"FlippedThumbnailStream", [] { return Flipped(95, true); },
                 "damaged: section \"THMB\" does not unpack to its 61440 bytes"},
        TRefused{"SectionLongerThanThePayload", [] { return WithField(80, 1u << 20, 4); },
                 "damaged: section \"THMB\" runs past the end"},
        TRefused{"SectionHeaderCut",
                 [] {
                   // The order counts. Five bytes of a 12-byte section header are added, then the
                   // payload size grows by 5 to take them in, and the checksums come last because
                   // they cover both changes. Without the larger size they would count as bytes
                   // after the end.
                   std::vector<std::uint8_t> file = WithSections({Thumbnail(), Machine()});
                   file.insert(file.end(), {'M', 'A', 'C', 'H', 0});
                   test::PutLe(file, 64, test::GetLe(file, 64, 8) + 5, 8);
                   test::FixChecksums(file);
                   return file;
                 },
                 "damaged: a section's header is cut off"},
        TRefused{"MachineTwice",
                 [] {
                   // The second section is sound in itself and has another size, so it is the
                   // repeated tag that is refused.
                   return WithSections({Thumbnail(), Machine(), Machine(9)});
                 },
                 "damaged: section \"MACH\" appears twice"},
        TRefused{"ThumbnailTwice",
                 [] {
                   // The two thumbnails are not neighbours, so the reader has to remember which
                   // tags it has met across the whole payload.
                   return WithSections({Thumbnail(), Machine(), Thumbnail()});
                 },
                 "damaged: section \"THMB\" appears twice"},
        TRefused{"NoMachineState", [] { return WithSections({Thumbnail()}); },
                 "damaged: it holds no machine state"},
        TRefused{"NoSectionsAtAll", [] { return WithSections({}); },
                 "damaged: it holds no machine state"},
        TRefused{"BodyClaimsFourGigabytes",
                 [] { return WithSections({Declared(Machine(), 0xFFFFFFFF)}); },
                 "refused: its machine state would unpack to 4294967295 bytes, more than 16 MiB"},
        TRefused{"ZipBombBeyondTheLimit",
                 [] {
                   // The claimed size is true here, 16777216 + 1, while the zeros pack into a
                   // small fraction of that.
                   return WithSections(
                       {PackedSection("MACH", std::vector<std::uint8_t>(LargestStateBody + 1))});
                 },
                 "refused: its machine state would unpack to 16777217 bytes, more than 16 MiB"},
        TRefused{"ZipBombUnderstated",
                 [] {
                   // The 8 MiB of zeros are under the limit, but the section claims 1000 bytes.
                   // The stream is held to its claim and not merely to the general limit.
                   return WithSections(
                       {Declared(PackedSection("MACH", std::vector<std::uint8_t>(8 << 20)), 1000)});
                 },
                 "damaged: section \"MACH\" does not unpack to its 1000 bytes"},
        TRefused{"BodyOverstated", [] { return WithSections({Declared(Machine(100), 200)}); },
                 "damaged: section \"MACH\" does not unpack to its 200 bytes"},
        TRefused{"BodyNotZlib",
                 [] {
                   return WithSections({{"MACH", Noise(100), 100}});
                 },
                 "damaged: section \"MACH\" does not unpack to its 100 bytes"},
        TRefused{"BytesAfterTheBodyStream",
                 [] {
                   test::TCraftSection machine = Machine(100);
                   // The stream still unpacks to the right 100 bytes. The section's packed size
                   // includes the extra byte, so the refusal comes from packed data left over
                   // after the stream's end.
                   machine.Packed.push_back(0);
                   return WithSections({machine});
                 },
                 "damaged: section \"MACH\" does not unpack to its 100 bytes"},
        TRefused{"ThumbnailOfAnotherSize",
                 [] {
                   // This section unpacks to just the size it claims, so only the check against
                   // the picture's own size can refuse it.
                   return WithSections({PackedSection("THMB", Pattern(100)), Machine()});
                 },
                 "damaged: the thumbnail is 100 bytes, not 61440"},
        TRefused{"ThumbnailColourBeyond63",
                 [] {
                   std::vector<std::uint8_t> pixels = Pixels(Picture());
                   // One past the highest colour, 63. The encoder keeps six bits of each pixel and
                   // cannot write this value, so the section is packed by hand.
                   pixels[1000] = 64;
                   return WithSections({PackedSection("THMB", pixels), Machine()});
                 },
                 "damaged: the thumbnail holds colour number 64"}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(StatePeek, ReadsTheHeaderOfAnyImageWithoutUnpackingTheBody) {
  // The body is noise with a false size, so peeking works only if it leaves that section packed.
  // The time of -1 checks that a negative value survives being stored as an unsigned field.
  std::vector<std::uint8_t> file =
      Crafted({1, 0, 76, {{{7}, 99}, 5, -1}, {Thumbnail(), {"MACH", Noise(50), 60}}});
  const TStatePreview preview = PeekState(file.data(), file.size());
  EXPECT_EQ(preview.Info, (TStateInfo{{{7}, 99}, 5, -1}));
  EXPECT_EQ(preview.Thumbnail.Pixels, Picture().Pixels);
  // Byte 20 is the first of the image's hash. Peeking accepts any image but still verifies the
  // header's checksum, so the changed hash is not reported as another image.
  file[20] ^= 1;
  EXPECT_THROW(PeekState(file.data(), file.size()), TStateFormatError);
}

// One byte over the limit that the decoder enforces, so the encoder refuses to make a state that
// could not be read back.
TEST(StateEncode, RefusesABodyBeyondTheLimit) {
  EXPECT_THROW(EncodeState(State(std::vector<std::uint8_t>(LargestStateBody + 1))),
               TStateFormatError);
}

// The frame buffer holds whole palette bytes; the picture shows their low six bits.
TEST(StateEncode, TheThumbnailKeepsTheColoursShown) {
  TStateFile state = State({});
  // The top two bits are dropped: 64 becomes 0, 0xFF becomes 63, and 0xC5, which is 3 * 64 + 5,
  // becomes 5.
  state.Thumbnail.Pixels[0] = 64;
  state.Thumbnail.Pixels[1] = 0xFF;
  state.Thumbnail.Pixels[2] = 0xC5;
  const std::vector<std::uint8_t> file = EncodeState(state);
  const TFrameBuffer thumbnail = DecodeState(file.data(), file.size(), Image()).Thumbnail;
  EXPECT_EQ(thumbnail.Pixels[0], 0);
  EXPECT_EQ(thumbnail.Pixels[1], 63);
  EXPECT_EQ(thumbnail.Pixels[2], 5);
  // The other pixels were below 64 already and must come back unchanged.
  EXPECT_TRUE(std::equal(thumbnail.Pixels.begin() + 3, thumbnail.Pixels.end(),
                         Picture().Pixels.begin() + 3));
}

}  // namespace
}  // namespace zarvex
