// The LV2 wrapper that turns control ports into the patch messages JUCE's wrapper reads,
// around a stand-in for JUCE's descriptors that records what it receives.

#include "plugin/lv2/Lv2ControlPorts.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// A URID map as hosts provide it.
struct UridMap
{
    std::map<std::string, LV2_URID> ids;

    LV2_URID operator() (const std::string& uri)
    {
        const auto found = ids.find (uri);
        // The size is read before the new entry is inserted, so ids start at 1. LV2 keeps 0 for no
        // valid URID.
        return found != ids.end() ? found->second : (ids[uri] = (LV2_URID) ids.size() + 1);
    }

    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri) { return (*static_cast<UridMap*> (handle)) (uri); }
};

// One map serves the shim, the fakes and the tests, so a URI has the same id wherever it is
// compared. Ids stay valid from one test to the next.
UridMap urids;
LV2_URID_Map mapFeatureData { &urids, UridMap::map };
const LV2_Feature mapFeature { LV2_URID__map, &mapFeatureData };

// One event as the stand-in for JUCE's wrapper read it from its atom input.
struct Received
{
    int64_t frames;
    std::vector<uint8_t> body; // the event's atom, header included
};

// Stand-in for JUCE's LV2 instance.
struct FakeJuce
{
    // The buffer last connected to the atom input. The tests compare this pointer to learn whether
    // JUCE's side was given the host's own buffer.
    const LV2_Atom_Sequence* input = nullptr;
    std::map<uint32_t, void*> ports;
    std::vector<Received> received;
    // The handle that the state interface's save was called with.
    LV2_Handle savedWith = nullptr;
};

// Splits the connected sequence into its events, as a plug-in does when it runs. Earlier results
// are cleared first, so the list covers one run; without a buffer it stays empty.
void readInput (FakeJuce& fake)
{
    fake.received.clear();
    if (fake.input == nullptr)
        return;

    const auto* begin = reinterpret_cast<const uint8_t*> (fake.input + 1);
    // An atom's size leaves out its own 8-byte header but counts the sequence body's 8 bytes of
    // unit and padding. An empty sequence thus has size 8, and begin equals end.
    const auto* end = reinterpret_cast<const uint8_t*> (&fake.input->body) + fake.input->atom.size;
    for (const auto* at = begin; at < end;)
    {
        const auto* event = reinterpret_cast<const LV2_Atom_Event*> (at);
        const auto* atom = reinterpret_cast<const uint8_t*> (&event->body);
        // The bytes are copied because the buffer may be refilled or gone by the time a test looks
        // at them.
        fake.received.push_back ({ event->time.frames, { atom, atom + sizeof (LV2_Atom) + event->body.size } });
        // Events start on 8-byte boundaries: a 16-byte event header with a 4-byte body takes 20
        // bytes, and the next event begins at 24.
        at += (sizeof (LV2_Atom_Event) + event->body.size + 7u) & ~size_t { 7 };
    }
}

const LV2_State_Interface fakeState {
    [] (LV2_Handle handle, LV2_State_Store_Function, LV2_State_Handle, uint32_t, const LV2_Feature* const*)
    {
        static_cast<FakeJuce*> (handle)->savedWith = handle;
        return LV2_STATE_SUCCESS;
    },
    nullptr,
};

// Lets the fixture reach the fake behind the shim's opaque handle. The fake's cleanup deletes the
// object, so the pointer must not be followed after that.
FakeJuce* lastCreated = nullptr;
// What the fake window was given as instance access.
const void* lastUiInstanceAccess = nullptr;
} // namespace

// Takes the place of JUCE's descriptor function. LV2 hosts count the index up until they get null,
// so just index 0 yields a plug-in.
extern "C" const LV2_Descriptor* vyr_juce_lv2_descriptor (uint32_t index)
{
    static const LV2_Descriptor descriptor {
        "urn:fake-juce",
        [] (const LV2_Descriptor*, double, const char*, const LV2_Feature* const*) -> LV2_Handle
        { return lastCreated = new FakeJuce; },
        [] (LV2_Handle handle, uint32_t port, void* data)
        {
            auto& fake = *static_cast<FakeJuce*> (handle);
            fake.ports[port] = data;
            // The input is noted on every connect, so a buffer that is swapped between runs is the
            // one read next.
            if (port == vyr::lv2::atomInputPort)
                fake.input = static_cast<const LV2_Atom_Sequence*> (data);
        },
        nullptr,
        [] (LV2_Handle handle, uint32_t)
        { readInput (*static_cast<FakeJuce*> (handle)); },
        nullptr,
        [] (LV2_Handle handle)
        { delete static_cast<FakeJuce*> (handle); },
        [] (const char* uri) -> const void*
        { return std::strcmp (uri, LV2_STATE__interface) == 0 ? &fakeState : nullptr; },
    };
    return index == 0 ? &descriptor : nullptr;
}

extern "C" const LV2UI_Descriptor* vyr_juce_lv2ui_descriptor (uint32_t index)
{
    static const LV2UI_Descriptor descriptor {
        "urn:fake-juce-ui",
        [] (const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function, LV2UI_Controller, LV2UI_Widget*, const LV2_Feature* const* features) -> LV2UI_Handle
        {
            // LV2 ends a feature list with a null pointer, so the list itself must exist even when
            // it holds nothing.
            for (auto* feature = features; *feature != nullptr; ++feature)
                if (std::strcmp ((*feature)->URI, LV2_INSTANCE_ACCESS_URI) == 0)
                    lastUiInstanceAccess = (*feature)->data;
            // The handle has to be non-null, since null would mean that the window failed to open;
            // nothing is read through it.
            return &lastUiInstanceAccess;
        },
        [] (LV2UI_Handle) {},
        nullptr,
        nullptr,
    };
    return index == 0 ? &descriptor : nullptr;
}

int vyr::lv2::writeControlPortTurtle (const char*)
{
    return 0;
}

namespace
{
using vyr::lv2::atomInputPort;
using vyr::lv2::controlPorts;

// A host's event buffer with room for `capacity` bytes of events.
struct HostEvents
{
    // Storage is in 64-bit words because atoms need 8-byte alignment. The byte count is rounded up
    // to whole words: 16 for the sequence header plus 1024 makes 130 words.
    explicit HostEvents (size_t capacity)
        : storage ((sizeof (LV2_Atom_Sequence) + capacity + 7) / 8)
    {
        clear();
    }

    // The storage is not resized after construction, so this address can stay connected to a port
    // while events are added.
    LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*> (storage.data()); }

    void clear()
    {
        // The size starts at the 8 bytes of the sequence body, which belong to the atom even when
        // there are no events.
        sequence()->atom = { sizeof (LV2_Atom_Sequence_Body), urids (LV2_ATOM__Sequence) };
        sequence()->body = { 0, 0 };
    }

    // An atom:Int event of `value` at `frames`.
    void addInt (int64_t frames, int32_t value) { add (frames, sizeof (int32_t), urids (LV2_ATOM__Int), &value); }

    // Appends one event behind the last. The caller sees to it that the capacity suffices and that
    // the frames do not go backwards, as a sequence is ordered by time.
    void add (int64_t frames, uint32_t size, LV2_URID type, const void* body)
    {
        auto* at = reinterpret_cast<uint8_t*> (storage.data()) + sizeof (LV2_Atom) + sequence()->atom.size;
        LV2_Atom_Event event {};
        event.time.frames = frames;
        event.body = { size, type };
        std::memcpy (at, &event, sizeof (event));
        std::memcpy (at + sizeof (event), body, size);
        // The sequence grows by the padded size, which puts the next event on an 8-byte boundary,
        // while the event's own atom keeps the unpadded one.
        sequence()->atom.size += (uint32_t) ((sizeof (LV2_Atom_Event) + size + 7u) & ~size_t { 7 });
    }

    std::vector<uint64_t> storage;
};

// A parameter change as the tests compare it: the last part of the parameter's URI and the new
// value.
struct Set
{
    std::string parameter;
    float value;
};

bool operator== (const Set& a, const Set& b)
{
    return a.parameter == b.parameter && a.value == b.value;
}

// GoogleTest finds this overload by the argument's type and uses it in failure messages.
void PrintTo (const Set& set, std::ostream* out)
{
    *out << set.parameter << "=" << set.value;
}

// The patch:Set messages among what JUCE's wrapper received, in order.
std::vector<Set> setsIn (const FakeJuce& fake)
{
    std::vector<Set> sets;
    for (const auto& event : fake.received)
    {
        const auto* atom = reinterpret_cast<const LV2_Atom_Object*> (event.body.data());
        // The host's own events, such as the plain integers, come through the same input and are
        // passed over here.
        if (atom->atom.type != urids (LV2_ATOM__Object) || atom->body.otype != urids (LV2_PATCH__Set))
            continue;

        // A message that lacks its value keeps NAN, which equals nothing, so an incomplete Set
        // cannot match an expected one.
        Set set { "?", NAN };
        for (const auto* at = reinterpret_cast<const uint8_t*> (atom + 1); at < event.body.data() + event.body.size();)
        {
            const auto* property = reinterpret_cast<const LV2_Atom_Property_Body*> (at);
            const auto* value = reinterpret_cast<const uint8_t*> (property + 1);
            // The message carries just the id, so the map is searched backwards for its URI, and
            // the text after the last colon is kept: an id for urn:vyr-test:listen gives "listen".
            if (property->key == urids (LV2_PATCH__property) && property->value.type == urids (LV2_ATOM__URID))
                for (const auto& [uri, id] : urids.ids)
                    if (id == *reinterpret_cast<const LV2_URID*> (value))
                        set.parameter = uri.substr (uri.rfind (':') + 1);
            if (property->key == urids (LV2_PATCH__value) && property->value.type == urids (LV2_ATOM__Float))
                set.value = *reinterpret_cast<const float*> (value);
            // A property is a 16-byte header and its value, padded to 8: one with a float takes 24
            // bytes.
            at += (sizeof (LV2_Atom_Property_Body) + property->value.size + 7u) & ~size_t { 7 };
        }
        sets.push_back (set);
    }
    return sets;
}

// Plays the host. A test sets the two control values or adds events to the host buffer, calls run,
// and sees what the shim passed on to the fake JUCE instance.
class Lv2ControlShim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const LV2_Feature* features[] = { &mapFeature, nullptr };
        descriptor = lv2_descriptor (0);
        ASSERT_NE (descriptor, nullptr);
        handle = descriptor->instantiate (descriptor, 48000.0, "/bundle", features);
        ASSERT_NE (handle, nullptr);
        // Read straight after instantiate, while the newest fake is still the one made for this
        // handle.
        juce = lastCreated;

        // A port is a pointer to the host's variable, so a test just assigns to source or listen
        // and the next run sees it without a new connect.
        descriptor->connect_port (handle, controlPorts[0].index, &source);
        descriptor->connect_port (handle, controlPorts[1].index, &listen);
        descriptor->connect_port (handle, atomInputPort, host.sequence());
        descriptor->connect_port (handle, 0, &audio);
    }

    void TearDown() override { descriptor->cleanup (handle); }

    std::vector<Set> run()
    {
        // The block length matches the 64 samples of the audio array. The returned list holds this
        // run's messages alone, because the fake clears its record when it reads.
        descriptor->run (handle, 64);
        return setsIn (*juce);
    }

    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle handle = nullptr;
    FakeJuce* juce = nullptr;
    float source = 1.0f;
    float listen = 0.0f;
    float audio[64] {};
    HostEvents host { 1024 };
};
} // namespace

TEST_F (Lv2ControlShim, FirstRunSendsEveryControlThenOnlyWhatChanged)
{
    // Nothing has been sent before, so even values that were never touched count as changes.
    EXPECT_EQ (run(), (std::vector<Set> { { "source", 1.0f }, { "listen", 0.0f } }));
    EXPECT_EQ (run(), std::vector<Set> {});

    listen = 1.0f;
    EXPECT_EQ (run(), (std::vector<Set> { { "listen", 1.0f } }));
    EXPECT_EQ (run(), std::vector<Set> {});
}

// Automation ramps and careless hosts send values between the steps.
TEST_F (Lv2ControlShim, InBetweenValuesKeepTheirMeaning)
{
    // Source is rounded to the nearest step from 0 to 2, so 1.4 gives 1, 1.5 gives 2 and 7 gives
    // 2. Listen turns on above 0.5, not at it. NAN becomes 0 for both.
    const struct
    {
        float source, listen, sentSource, sentListen;
    } cases[] = {
        { 1.4f, 0.4965f, 1.0f, 0.0f },
        { 1.5f, 0.5001f, 2.0f, 1.0f },
        { -3.0f, 0.5f, 0.0f, 0.0f },
        { 7.0f, 2.0f, 2.0f, 1.0f },
        { NAN, NAN, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.source) + " / " + std::to_string (c.listen));
        // From other values first, so that the case's values are changes.
        source = c.sentSource > 0.0f ? 0.0f : 2.0f;
        // Turns listen to the opposite of the expected value. For the first case the run before
        // sends 0 and 1, so that 1 and 0 are both changes.
        listen = 1.0f - c.sentListen;
        run();

        source = c.source;
        listen = c.listen;
        EXPECT_EQ (run(), (std::vector<Set> { { "source", c.sentSource }, { "listen", c.sentListen } }));
    }
}

TEST_F (Lv2ControlShim, TheHostsEventsFollowUnchanged)
{
    host.addInt (0, 11);
    host.addInt (17, 22);

    EXPECT_EQ (run().size(), 2u);
    // The two control messages come first, then the host's two events, hence the indices 2 and 3
    // below.
    ASSERT_EQ (juce->received.size(), 4u);
    EXPECT_EQ (juce->received[2].frames, 0);
    EXPECT_EQ (juce->received[3].frames, 17);
    EXPECT_EQ (*reinterpret_cast<const int32_t*> (juce->received[2].body.data() + sizeof (LV2_Atom)), 11);
    EXPECT_EQ (*reinterpret_cast<const int32_t*> (juce->received[3].body.data() + sizeof (LV2_Atom)), 22);
    // A merged buffer has to carry the host's time unit too, or the frame numbers would lose their
    // meaning.
    EXPECT_EQ (juce->input->body.unit, host.sequence()->body.unit);

    // Without a change, JUCE's wrapper reads the host's own buffer.
    run();
    EXPECT_EQ (juce->input, host.sequence());
    // The test has not cleared the host buffer, so its two events are read again, this time with
    // no messages before them.
    EXPECT_EQ (juce->received.size(), 2u);
}

// A change that finds no room beside a full buffer of host events waits for the next run.
TEST_F (Lv2ControlShim, AChangeWaitsWhenTheHostsEventsFillTheBuffer)
{
    HostEvents full (70000);
    // 16380 integers are 65520 bytes; the 16-byte event header brings the event to exactly 65536.
    const std::vector<int32_t> payload (16380, 5); // 64 KiB of events, as much as the wrapper holds
    full.add (0, (uint32_t) (payload.size() * sizeof (int32_t)), urids (LV2_ATOM__Vector), payload.data());
    descriptor->connect_port (handle, atomInputPort, full.sequence());

    EXPECT_EQ (run(), std::vector<Set> {});
    // The host's event still gets through; it is the control change that gives way.
    EXPECT_EQ (juce->received.size(), 1u);

    descriptor->connect_port (handle, atomInputPort, host.sequence());
    // The values are the same as in the run before, so they arrive here only if the shim did not
    // count them as sent back then.
    EXPECT_EQ (run(), (std::vector<Set> { { "source", 1.0f }, { "listen", 0.0f } }));
}

// The host holds our instance; JUCE's state interface and its window need JUCE's own.
TEST_F (Lv2ControlShim, JucesStateAndWindowGetJucesInstance)
{
    const auto* state = static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
    ASSERT_NE (state, nullptr);
    // The handle is the shim's, as a host would pass it. The other arguments may be null because
    // the fake's save ignores them.
    EXPECT_EQ (state->save (handle, nullptr, nullptr, 0, nullptr), LV2_STATE_SUCCESS);
    EXPECT_EQ (juce->savedWith, juce);

    // The host knows no other instance than the shim's, so that is what it offers to the window;
    // the shim has to swap it for JUCE's.
    const LV2_Feature instanceAccess { LV2_INSTANCE_ACCESS_URI, handle };
    const LV2_Feature* features[] = { &mapFeature, &instanceAccess, nullptr };
    const auto* ui = lv2ui_descriptor (0);
    ASSERT_NE (ui, nullptr);
    EXPECT_NE (ui->instantiate (ui, "urn:plugin", "/bundle", nullptr, nullptr, nullptr, features), nullptr);
    EXPECT_EQ (lastUiInstanceAccess, juce);
}

namespace
{
// A patch:Set of `parameter` to `value`, as JUCE's wrapper reports a change on its atom
// output (64 bytes).
std::vector<uint64_t> reportedSet (const std::string& parameter, float value)
{
    std::vector<uint64_t> words (8, 0);
    auto* bytes = reinterpret_cast<uint8_t*> (words.data());
    // The size is the 64 bytes of the message less the 8 of its own atom header.
    const LV2_Atom_Object object { { 56, urids (LV2_ATOM__Object) }, { 0, urids (LV2_PATCH__Set) } };
    const LV2_Atom_Property_Body property { urids (LV2_PATCH__property), 0, { 4, urids (LV2_ATOM__URID) } };
    const LV2_Atom_Property_Body newValue { urids (LV2_PATCH__value), 0, { 4, urids (LV2_ATOM__Float) } };
    const LV2_URID parameterUrid = urids ("urn:vyr-test:" + parameter);

    std::memcpy (bytes, &object, sizeof (object));
    // The object header fills bytes 0 to 15, the first property's header 16 to 31. The URID at 32
    // is padded to 40, where the second header starts, and its float lies at 56.
    std::memcpy (bytes + 16, &property, sizeof (property));
    std::memcpy (bytes + 32, &parameterUrid, sizeof (parameterUrid));
    std::memcpy (bytes + 40, &newValue, sizeof (newValue));
    std::memcpy (bytes + 56, &value, sizeof (value));
    return words;
}

struct Written
{
    uint32_t port;
    float value;
    bool operator== (const Written& other) const { return port == other.port && value == other.value; }
};

// At namespace scope because the write callback becomes a plain C function pointer, and such a
// lambda cannot capture a local list.
std::vector<Written> written;

void PrintTo (const Written& write, std::ostream* out)
{
    *out << "port " << write.port << " = " << write.value;
}
} // namespace

// The plug-in's own window changes a parameter: the host's control must follow.
TEST_F (Lv2ControlShim, ThePluginsOwnChangesAreWrittenToTheHostsControls)
{
    const auto write = [] (LV2UI_Controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
    {
        // In LV2 user interfaces, protocol 0 means a single float for a control port; a write in
        // another form is not recorded and would make the comparison fail.
        if (protocol == 0 && size == sizeof (float))
            written.push_back ({ port, *static_cast<const float*> (buffer) });
    };
    const LV2_Feature instanceAccess { LV2_INSTANCE_ACCESS_URI, handle };
    const LV2_Feature* features[] = { &mapFeature, &instanceAccess, nullptr };
    const auto* ui = lv2ui_descriptor (0);
    auto* window = ui->instantiate (ui, "urn:plugin", "/bundle", write, nullptr, nullptr, features);
    ASSERT_NE (window, nullptr);

    // Sends one message to the window and returns the writes it caused. The list is cleared first,
    // so reports do not add up.
    const auto report = [&] (uint32_t port, const char* format, const std::string& parameter, float value)
    {
        written.clear();
        const auto atom = reportedSet (parameter, value);
        ui->port_event (window, port, 64, urids (format), atom.data());
        return written;
    };
    const auto output = vyr::lv2::atomOutputPort;

    EXPECT_EQ (report (output, LV2_ATOM__eventTransfer, "listen", 0.0f), (std::vector<Written> { { controlPorts[1].index, 0.0f } }));
    // The host's control receives the step, 1, and not the raw 1.4.
    EXPECT_EQ (report (output, LV2_ATOM__eventTransfer, "source", 1.4f), (std::vector<Written> { { controlPorts[0].index, 1.0f } }));
    // These three must write nothing: a parameter without a control port, a message on the input
    // port, and one in a transfer format other than the event transfer.
    EXPECT_EQ (report (output, LV2_ATOM__eventTransfer, "other", 1.0f), std::vector<Written> {});
    EXPECT_EQ (report (atomInputPort, LV2_ATOM__eventTransfer, "listen", 0.0f), std::vector<Written> {});
    EXPECT_EQ (report (output, LV2_ATOM__atomTransfer, "listen", 0.0f), std::vector<Written> {});

    ui->cleanup (window);
    // The first report once more, now that the window is closed: it must no longer reach the host.
    EXPECT_EQ (report (output, LV2_ATOM__eventTransfer, "listen", 0.0f), std::vector<Written> {});
}

namespace
{
// Key and type are URIs, turned into ids when the message is built. The value's length is free, so
// it can disagree with the type.
struct Property
{
    std::string key, type;
    std::vector<uint8_t> value;
};

// A patch:Set with the given properties, in a heap block of exactly its own size, so that a
// read past its end is one past the allocation.
std::vector<uint8_t> setWith (const std::vector<Property>& properties)
{
    // Room for the object header is kept at the front and filled in last, when the total size is
    // known.
    std::vector<uint8_t> bytes (sizeof (LV2_Atom_Object));
    for (const auto& p : properties)
    {
        const LV2_Atom_Property_Body body { urids (p.key), 0, { (uint32_t) p.value.size(), urids (p.type) } };
        const auto* header = reinterpret_cast<const uint8_t*> (&body);
        bytes.insert (bytes.end(), header, header + sizeof (body));
        bytes.insert (bytes.end(), p.value.begin(), p.value.end());
        // Pads to the next 8-byte boundary with zeros; the property's own size stays unpadded. A
        // last value of no bytes gets no padding, so the block ends right behind its header.
        bytes.resize ((bytes.size() + 7u) & ~size_t { 7 });
    }

    const LV2_Atom_Object object { { (uint32_t) (bytes.size() - sizeof (LV2_Atom)), urids (LV2_ATOM__Object) }, { 0, urids (LV2_PATCH__Set) } };
    std::memcpy (bytes.data(), &object, sizeof (object));
    // Spare capacity would belong to the same allocation and hide a read past the end.
    bytes.shrink_to_fit();
    return bytes;
}

// Copies the object's raw bytes, so T has to be trivially copyable, like the URID and the float
// used here.
template <typename T>
std::vector<uint8_t> bytesOf (T value)
{
    std::vector<uint8_t> bytes (sizeof (T));
    std::memcpy (bytes.data(), &value, sizeof (T));
    return bytes;
}
} // namespace

// A value shorter than its type is no value: nothing is read past the atom, nothing written.
TEST_F (Lv2ControlShim, APropertyValueShorterThanItsTypeIsIgnored)
{
    const auto write = [] (LV2UI_Controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
    {
        if (protocol == 0 && size == sizeof (float))
            written.push_back ({ port, *static_cast<const float*> (buffer) });
    };
    const LV2_Feature instanceAccess { LV2_INSTANCE_ACCESS_URI, handle };
    const LV2_Feature* features[] = { &mapFeature, &instanceAccess, nullptr };
    const auto* ui = lv2ui_descriptor (0);
    auto* window = ui->instantiate (ui, "urn:plugin", "/bundle", write, nullptr, nullptr, features);
    ASSERT_NE (window, nullptr);

    const Property listenParameter { LV2_PATCH__property, LV2_ATOM__URID, bytesOf (urids ("urn:vyr-test:listen")) };
    const Property zero { LV2_PATCH__value, LV2_ATOM__Float, bytesOf (0.0f) };
    // The first row proves that the builder's messages are understood at all. An empty value at
    // the end would be read past the block; an empty one at the front would be read from the next
    // property's header. Two bytes are padded to 8, so just the stated size shows that they are no
    // float.
    const struct
    {
        const char* name;
        std::vector<Property> properties;
        std::vector<Written> expected;
    } cases[] = {
        { "whole", { listenParameter, zero }, { { controlPorts[1].index, 0.0f } } },
        { "value of no bytes last", { listenParameter, { LV2_PATCH__value, LV2_ATOM__Float, {} } }, {} },
        { "value of two bytes last", { listenParameter, { LV2_PATCH__value, LV2_ATOM__Float, { 0, 0 } } }, {} },
        { "parameter of no bytes last", { zero, { LV2_PATCH__property, LV2_ATOM__URID, {} } }, {} },
        { "parameter of no bytes first", { { LV2_PATCH__property, LV2_ATOM__URID, {} }, zero }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        written.clear();
        const auto atom = setWith (c.properties);
        // The size passed is that of the whole block, atom header included, unlike the size stored
        // inside the atom.
        ui->port_event (window, vyr::lv2::atomOutputPort, (uint32_t) atom.size(), urids (LV2_ATOM__eventTransfer), atom.data());
        EXPECT_EQ (written, c.expected);
    }

    ui->cleanup (window);
}
