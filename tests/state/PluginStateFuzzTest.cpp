/*
 * Feeds random, truncated, bit-flipped, overwritten and wrongly sized blocks to
 * setStateInformation and compares what can be observed of the processor before and after. The
 * fixture saves one valid state, and feed judges each block by an expectation: nothing changed,
 * equal to the reference, or unchanged if the framework's reader refuses the block. Tests that
 * damage copies of the valid state restore it after each block, so that one accepted block cannot
 * influence the next. The seed is fixed, so a failure can be repeated.
 */
#include "StateBlocks.h"
#include "StateTestSupport.h"

#include <gtest/gtest.h>

using namespace stateBlocks;

// Random and damaged blocks must never crash a restore, and a block that is not a whole state
// of this processor must change nothing at all.
namespace
{
// What the framework's own reader would accept, asked only of text it can read safely.
bool frameworkWouldAccept (const juce::MemoryBlock& block)
{
    // A block starts with an 8-byte header, the magic number and the text length, both
    // little-endian. At least one byte of text must follow.
    if (block.getSize() <= 8 || juce::ByteOrder::littleEndianInt (block.getData()) != magic)
        return false;

    // As a signed number, a length from 0x80000000 up is negative and is refused together with
    // zero.
    const auto stored = (int) juce::ByteOrder::littleEndianInt (block.begin() + 4);
    if (stored <= 0)
        return false;

    // A stored length may exceed the block: 500 stored in a block of 108 bytes leaves 100 bytes to
    // check.
    const auto length = juce::jmin ((int) block.getSize() - 8, stored);
    if (! juce::CharPointer_UTF8::isValidString (block.begin() + 8, length))
        return false;

    // The copy gets eight zero bytes behind the block while the real size is passed on, so a
    // reader that runs a little past the end meets zeros in owned memory.
    juce::MemoryBlock padded (block);
    padded.ensureSize (block.getSize() + 8, true);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (padded.getData(), (int) block.getSize());
    return xml != nullptr && xml->getTagName().equalsIgnoreCase ("VYRKEY");
}

class PluginStateFuzz : public testing::Test
{
protected:
    // The reference is observed after a restore of the saved state, so it holds what a restore
    // leaves behind and not what the setters left.
    PluginStateFuzz()
    {
        setPlain (processor, "source", 1.0f);
        processor.presets.currentName = "Before";
        restoreKeyShown (processor, 14, 0.75f, 123.5f);
        valid = save (processor);
        restoreReference();
        reference = Observed::of (processor);
    }

    enum class Expect
    {
        // The weakest expectation: a damaged block that is still readable may change the
        // processor, but only within the limits feed checks at its end.
        unchangedIfFrameworkRefuses,
        unchanged,
        reference
    };

    // Fed from a heap block of exactly its size, so any read past it is caught by the sanitiser.
    void feed (const juce::MemoryBlock& block, Expect expect = Expect::unchangedIfFrameworkRefuses)
    {
        const auto before = Observed::of (processor);
        const bool mustNotChange = expect == Expect::unchanged || ! frameworkWouldAccept (block);

        // An empty block gives an empty vector, whose data pointer may be null, so that case is
        // covered here too.
        std::vector<char> exact (block.begin(), block.end());
        processor.setStateInformation (exact.data(), (int) exact.size());
        const auto after = Observed::of (processor);

        if (expect == Expect::reference)
        {
            ASSERT_TRUE (after == reference) << after.describe();
        }
        else if (mustNotChange)
        {
            ASSERT_TRUE (after == before) << "changed by an invalid block of " << block.getSize() << " bytes:\n"
                                          << juce::String::toHexString (block.getData(), (int) block.getSize()) << "\n"
                                          << after.describe();
        }

        // These limits hold for accepted blocks as well, whatever their damaged text said.
        ASSERT_GE (after.sourceValue, 0.0f);
        ASSERT_LE (after.sourceValue, 1.0f);
        ASSERT_GE (after.listenValue, 0.0f);
        ASSERT_LE (after.listenValue, 1.0f);
        ASSERT_GE (after.key, -1);
        ASSERT_LT (after.key, 24);
        ASSERT_TRUE (std::isfinite (after.score) && std::isfinite (after.bpm));
        // A failed ASSERT returns from feed before this point. It leaves only feed, which is why
        // callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ++fed;
        changed += after == before ? 0 : 1;
    }

    void restoreReference()
    {
        restore (processor, valid);
    }

    // The stored length leaves out the closing zero byte, so this is one less than the size of the
    // saved block.
    size_t textEnd() const
    {
        return 8 + juce::ByteOrder::littleEndianInt (valid.begin() + 4);
    }

    KeyProcessor processor;
    juce::MemoryBlock valid;
    Observed reference;
    juce::Random random { 20261220 };
    int fed = 0, changed = 0;
};
} // namespace

TEST_F (PluginStateFuzz, RandomBytes)
{
    for (int i = 0; i < 2000; ++i)
    {
        juce::MemoryBlock block ((size_t) random.nextInt (400));
        random.fillBitsRandomly (block.getData(), block.getSize());
        if (block.getSize() >= 8 && random.nextBool())
        {
            // Past the magic number, with a stored length that mostly fits the block.
            setStoredLength (block, magic);
            // setStoredLength writes to bytes 4 to 7, so the magic number is put there first,
            // copied to the front, and then overwritten by the real length.
            block.copyFrom (block.begin() + 4, 0, 4);
            setStoredLength (block, (juce::uint32) random.nextInt ((int) block.getSize()));
        }
        ASSERT_NO_FATAL_FAILURE (feed (block, Expect::unchanged));
    }
    EXPECT_EQ (fed, 2000);
}

TEST_F (PluginStateFuzz, TruncatedStates)
{
    // Give the processor something else first, so that a restore shows.
    processor.presets.applyFactory (2);

    for (size_t size = 0; size <= valid.getSize(); ++size)
    {
        // Two sizes qualify, the text without its zero byte and the full block. Anything shorter
        // lacks the end of the closing tag.
        const bool wholeText = size >= textEnd();
        ASSERT_NO_FATAL_FAILURE (feed (juce::MemoryBlock (valid.getData(), size),
                                       wholeText ? Expect::reference : Expect::unchanged));
    }
    // The first whole text replaces the factory preset; the second finds the reference already in
    // place and counts as no change.
    EXPECT_EQ (changed, 1);
}

TEST_F (PluginStateFuzz, BitFlippedStates)
{
    for (int i = 0; i < 3000; ++i)
    {
        auto block = valid;
        // One to three flips; two of them can hit the same bit and cancel out.
        for (int flips = 1 + random.nextInt (3); --flips >= 0;)
        {
            const auto bit = random.nextInt ((int) block.getSize() * 8);
            // Bit 35, for example, is byte 4 with the mask 1 << 3.
            block[(size_t) (bit / 8)] = (char) (block[(size_t) (bit / 8)] ^ (1 << (bit % 8)));
        }
        ASSERT_NO_FATAL_FAILURE (feed (block));
        restoreReference();
    }
    // Some flips must be accepted and some refused, or the loop would have tested only one side.
    EXPECT_GT (changed, 0);
    EXPECT_LT (changed, fed);
}

TEST_F (PluginStateFuzz, TextBytesOverwritten)
{
    const char punctuation[] = { '<', '>', '"', '/', '=', '&', ' ', '\0', '\'', '?' };
    const char multiByteLeads[] = { (char) 0xc3, (char) 0xe2, (char) 0xf0, (char) 0xff };

    for (int i = 0; i < 3000; ++i)
    {
        auto block = valid;
        // Positions run from 8 to the last byte of the text, so the header stays intact.
        const auto position = 8 + (size_t) random.nextInt ((int) (textEnd() - 8));
        const bool lead = random.nextBool();
        block[position] = lead ? multiByteLeads[random.nextInt (4)] : punctuation[random.nextInt ((int) sizeof (punctuation))];
        // The stored length now reaches beyond the block, and a lead byte at the end announces
        // bytes that are not there.
        if (random.nextBool())
            block.setSize (position + 1); // end the block right on the damaged byte

        // A lone lead byte is never valid text, whatever follows.
        ASSERT_NO_FATAL_FAILURE (feed (block, lead ? Expect::unchanged : Expect::unchangedIfFrameworkRefuses));
        restoreReference();
    }
}

TEST_F (PluginStateFuzz, HugeAndOddStoredLengths)
{
    // The values from 0x80000000 to 0xfffffff7 in this list are negative as signed numbers, and
    // adding the header size to 0x7fffffff would overflow a signed int.
    const juce::uint32 lengths[] = { 0u, 1u, 7u, 0x7fffffffu, 0x80000000u, 0xffffffffu, 0xfffffff7u, 1u << 20 };
    for (auto length : lengths)
    {
        // The whole block, the header with a single byte of text, and a text cut in the middle.
        for (auto size : { valid.getSize(), (size_t) 9, valid.getSize() / 2 })
        {
            juce::MemoryBlock block (valid.getData(), size);
            setStoredLength (block, length);
            ASSERT_NO_FATAL_FAILURE (feed (block));
            restoreReference();
        }
    }

    for (int i = 0; i < 1000; ++i)
    {
        auto block = valid;
        const auto length = (juce::uint32) random.nextInt();
        setStoredLength (block, length);
        // Compared as signed numbers, so a negative length counts as too short. A length at or
        // above that of the text reads all of it.
        const bool wholeText = (juce::int64) (juce::int32) length >= (juce::int64) (textEnd() - 8);
        ASSERT_NO_FATAL_FAILURE (feed (block, wholeText ? Expect::reference : Expect::unchanged));
        restoreReference();
    }
}
