// Wraps JUCE's LV2 descriptors (compiled under other names) so that the control ports
// reach the plug-in: a changed port value goes to JUCE's wrapper as the patch:Set
// message it understands, put in front of the host's events for that run. Nothing on
// the audio thread allocates after instantiation or waits. The window's wrapper writes
// the plug-in's own changes back to the control ports.

#include "plugin/lv2/Lv2ControlPorts.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Presents a second set of LV2 descriptors to the host and forwards most calls to the ones
// declared here. A plug-in handle given to the host is an Instance that holds JUCE's handle as
// inner, so calls must unwrap it first; window handles stay JUCE's own. On the audio side, connect
// stores pointers and run compares control values with those last sent, then gives JUCE either the
// host's event buffer or a merged one. On the window side, a map guarded by a mutex ties window
// handles to the host's write function, through which patch:Set reports return as port values.
extern "C" const LV2_Descriptor* vyr_juce_lv2_descriptor (uint32_t index);
extern "C" const LV2UI_Descriptor* vyr_juce_lv2ui_descriptor (uint32_t index);

// JUCE's private extension through which its build step writes the Turtle files.
#define VYR_JUCE_TURTLE_RECALL_URI "https://lv2-extensions.juce.com/turtle_recall"

namespace vyr::lv2
{
float legalValue (const ControlPort& port, float value) noexcept
{
    if (port.toggled)
        return value > 0.5f ? port.maximum : port.minimum;

    // A NaN let through would never equal the applied value in collectChanges, so the port would
    // count as changed on every run.
    if (! (value > port.minimum)) // NaN too
        return port.minimum;

    return std::fmin (port.maximum, std::round (value));
}
} // namespace vyr::lv2

namespace
{
using namespace vyr::lv2;

// One patch:Set of a float value, laid out as an atom sequence event.
struct SetMessage
{
    LV2_Atom_Event event;
    LV2_Atom_Object_Body object;
    LV2_Atom_Property_Body property;
    LV2_URID propertyValue;
    // Atom bodies are padded to 8 bytes, so the 4-byte URID needs 4 more; without them the second
    // property would start too early.
    uint32_t propertyPadding;
    LV2_Atom_Property_Body value;
    float valueValue;
    uint32_t valuePadding;
};
// The sum is 16 for the event header, 8 for the object body, then twice 16 for a property header
// and 8 for its padded value. Padding added by a compiler would break the message, so the size is
// checked here.
static_assert (sizeof (SetMessage) == 72, "a patch:Set event is 72 bytes");

// Maps every URI once, at construction, so that run compares and writes plain integers and has no
// need to call the host's map function.
struct Urids
{
    explicit Urids (const LV2_URID_Map& map)
    {
        const auto lookUp = [&map] (const char* uri)
        { return map.map (map.handle, uri); };
        atomObject = lookUp (LV2_ATOM__Object);
        atomSequence = lookUp (LV2_ATOM__Sequence);
        atomUrid = lookUp (LV2_ATOM__URID);
        atomFloat = lookUp (LV2_ATOM__Float);
        atomEventTransfer = lookUp (LV2_ATOM__eventTransfer);
        patchSet = lookUp (LV2_PATCH__Set);
        patchProperty = lookUp (LV2_PATCH__property);
        patchValue = lookUp (LV2_PATCH__value);

        // These URIs must be spelled as JUCE's wrapper spells its parameters, or a patch:Set would
        // name a parameter it does not know.
        for (size_t i = 0; i < numControlPorts; ++i)
            parameters[i] = lookUp ((std::string (VYR_LV2_URI) + ":" + controlPorts[i].parameterId).c_str());
    }

    LV2_URID atomObject, atomSequence, atomUrid, atomFloat, atomEventTransfer, patchSet, patchProperty, patchValue;
    LV2_URID parameters[numControlPorts];
};

const LV2_Descriptor& juceDescriptor()
{
    return *vyr_juce_lv2_descriptor (0);
}

// The plug-in handle the host sees. It does not release inner in a destructor; the descriptor's
// cleanup function does that before deleting the Instance.
class Instance
{
public:
    Instance (LV2_Handle innerIn, const LV2_URID_Map& map)
        : inner (innerIn)
        , urids (map)
    {
        // NaN equals nothing, itself included, so the first run sends the value of each connected
        // control port, even one at its minimum.
        for (auto& value : applied)
            value = NAN;
    }

    LV2_Handle inner;

    void connect (uint32_t port, void* data)
    {
        // The host's event buffer is only remembered here, because run decides for each block
        // whether JUCE reads it or the merged copy.
        if (port == atomInputPort)
        {
            hostEvents = static_cast<const LV2_Atom_Sequence*> (data);
            return;
        }

        for (size_t i = 0; i < numControlPorts; ++i)
        {
            // JUCE's wrapper does not know these port numbers, so they are kept from it.
            if (controlPorts[i].index == port)
            {
                controls[i] = static_cast<const float*> (data);
                return;
            }
        }

        juceDescriptor().connect_port (inner, port, data);
    }

    // Values are marked as applied only once their messages are in the buffer JUCE will read. If
    // writeMerged fails, JUCE gets the host's events alone and the same difference is found again
    // next time.
    void run (uint32_t numSamples)
    {
        const void* events = hostEvents;

        if (const auto changes = collectChanges(); changes > 0 && writeMerged())
        {
            events = merged.data();
            for (size_t i = 0; i < numControlPorts; ++i)
                applied[i] = wanted[i];
        }

        // Going from merged events back to the host's needs a reconnection, or JUCE would read the
        // old messages again. Two merged runs in a row share one address, so none is needed
        // between them.
        if (events != connectedEvents)
        {
            juceDescriptor().connect_port (inner, atomInputPort, const_cast<void*> (events));
            connectedEvents = events;
        }

        juceDescriptor().run (inner, numSamples);
    }

private:
    // Fills wanted and changed for the current block; writeMerged and writeSet read both, so this
    // must run first.
    size_t collectChanges()
    {
        size_t changes = 0;
        for (size_t i = 0; i < numControlPorts; ++i)
        {
            // An unconnected port keeps its applied value, which may still be NaN, hence the
            // separate null test on the next line.
            wanted[i] = controls[i] != nullptr ? legalValue (controlPorts[i], *controls[i]) : applied[i];
            changed[i] = controls[i] != nullptr && ! (wanted[i] == applied[i]);
            changes += changed[i] ? 1 : 0;
        }
        return changes;
    }

    void writeSet (SetMessage& message, size_t control) const
    {
        // Zeroing also sets the time stamp to 0, so the message may stand before any host event of
        // the block, and clears the padding and the property contexts.
        std::memset (&message, 0, sizeof (message));
        // An atom's size leaves out its own header: 72 bytes less the 16 of the event header gives
        // 56.
        message.event.body.size = sizeof (SetMessage) - sizeof (LV2_Atom_Event);
        message.event.body.type = urids.atomObject;
        message.object.otype = urids.patchSet;
        message.property.key = urids.patchProperty;
        message.property.value = { sizeof (LV2_URID), urids.atomUrid };
        message.propertyValue = urids.parameters[control];
        message.value.key = urids.patchValue;
        message.value.value = { sizeof (float), urids.atomFloat };
        message.valueValue = wanted[control];
    }

    // Our messages first, then the host's events; false when they would not fit, and the
    // change waits for the next run.
    bool writeMerged()
    {
        // The size of a sequence atom counts its 8-byte body header, so a sequence without events
        // has size 8 and yields 0 host bytes.
        const bool hasHostEvents = hostEvents != nullptr && hostEvents->atom.size >= sizeof (LV2_Atom_Sequence_Body);
        const uint32_t hostBytes = hasHostEvents ? hostEvents->atom.size - (uint32_t) sizeof (LV2_Atom_Sequence_Body) : 0;
        auto* bytes = reinterpret_cast<uint8_t*> (merged.data());
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (bytes);
        size_t used = sizeof (LV2_Atom_Sequence);

        for (size_t i = 0; i < numControlPorts; ++i)
        {
            if (changed[i])
            {
                writeSet (*reinterpret_cast<SetMessage*> (bytes + used), i);
                used += sizeof (SetMessage);
            }
        }

        // With both controls changed, 16 + 2 * 72 = 160 bytes are used, which leaves 65376 of the
        // 65536 for host events. The check comes before the copy, so the buffer cannot be overrun.
        if (used + hostBytes > merged.size() * sizeof (merged[0]))
            return false;

        if (hostBytes > 0)
            std::memcpy (bytes + used, hostEvents + 1, hostBytes);

        sequence->atom.type = urids.atomSequence;
        // The size excludes the atom header but includes the body header: one message and no host
        // events give 16 + 72 - 8 = 80.
        sequence->atom.size = (uint32_t) (used - sizeof (LV2_Atom)) + hostBytes;
        // The copied events keep their time stamps, so the merged sequence must keep the host's
        // time unit as well.
        sequence->body.unit = hostEvents != nullptr ? hostEvents->body.unit : 0;
        sequence->body.pad = 0;
        return true;
    }

    const Urids urids;
    const LV2_Atom_Sequence* hostEvents = nullptr;
    // The address JUCE's atom input was last connected to, either the host's buffer or merged.
    const void* connectedEvents = nullptr;
    const float* controls[numControlPorts] {};
    float applied[numControlPorts];
    float wanted[numControlPorts] {};
    bool changed[numControlPorts] {};
    // Sized here and not resized later, so the address handed to JUCE stays valid for the life of
    // the Instance.
    std::vector<uint64_t> merged = std::vector<uint64_t> (8192); // 64 KiB, 8-byte aligned
};

Instance& instanceOf (LV2_Handle handle)
{
    return *static_cast<Instance*> (handle);
}

const LV2_URID_Map* findMap (const LV2_Feature* const* features)
{
    for (auto* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, LV2_URID__map) == 0)
            return static_cast<const LV2_URID_Map*> ((*feature)->data);
    return nullptr;
}

// Without the URID map no patch message can be built, so instantiation fails before JUCE's
// instance exists and nothing has to be undone.
LV2_Handle instantiate (const LV2_Descriptor*, double rate, const char* bundle, const LV2_Feature* const* features)
{
    const auto* map = findMap (features);
    if (map == nullptr)
        return nullptr;

    auto* inner = juceDescriptor().instantiate (&juceDescriptor(), rate, bundle, features);
    return inner != nullptr ? new Instance (inner, *map) : nullptr;
}

// The pointer is not tested, so this relies on JUCE's descriptor offering the state interface.
const LV2_State_Interface& juceState()
{
    return *static_cast<const LV2_State_Interface*> (juceDescriptor().extension_data (LV2_STATE__interface));
}

// The host passes our Instance as the handle, while JUCE's save function expects its own;
// restoreState swaps it in the same way.
LV2_State_Status saveState (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t flags, const LV2_Feature* const* features)
{
    return juceState().save (instanceOf (handle).inner, store, state, flags, features);
}

LV2_State_Status restoreState (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t flags, const LV2_Feature* const* features)
{
    return juceState().restore (instanceOf (handle).inner, retrieve, state, flags, features);
}

// JUCE's extension data is cast to this type, so its layout must stay that of JUCE's own struct.
struct TurtleRecall
{
    int (*doRecall) (const char*);
};

// JUCE must write first, since writeControlPortTurtle checks and extends the files it leaves.
int recallTurtle (const char* libraryPath)
{
    const auto* juceRecall = static_cast<const TurtleRecall*> (juceDescriptor().extension_data (VYR_JUCE_TURTLE_RECALL_URI));
    if (juceRecall == nullptr || juceRecall->doRecall (libraryPath) != 0)
        return 1;
    return writeControlPortTurtle (libraryPath);
}

// Other URIs get nullptr even if JUCE supports them, because its functions would receive our
// Instance where they expect their own handle. The tables are static because the host keeps the
// pointers.
const void* extensionData (const char* uri)
{
    static const LV2_State_Interface state { saveState, restoreState };
    static const TurtleRecall recall { recallTurtle };

    if (std::strcmp (uri, LV2_STATE__interface) == 0)
        return &state;
    if (std::strcmp (uri, VYR_JUCE_TURTLE_RECALL_URI) == 0)
        return &recall;
    return nullptr;
}

const LV2UI_Descriptor& juceUiDescriptor()
{
    return *vyr_juce_lv2ui_descriptor (0);
}

// The plug-in's own window changes its parameters directly; JUCE's wrapper then reports
// each change as a patch:Set on its atom output, which the host passes to the window.
// JUCE's window ignores it: we write the value to the control port, as an LV2 window
// does, so that the host's controls (and what it stores) follow the plug-in.
struct UiBridge
{
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    Urids urids;
};

// Guards uiBridges, which all windows in the process share.
std::mutex uiBridgesLock;
std::map<LV2UI_Handle, UiBridge> uiBridges;

// The parameter and value of a patch:Set of one of our parameters to a float, if that is
// what `atom` (of `size` bytes) holds.
bool readSet (const Urids& urids, const LV2_Atom* atom, uint32_t size, size_t& control, float& value)
{
    if (size < sizeof (LV2_Atom_Object) || atom->type != urids.atomObject || atom->size > size - sizeof (LV2_Atom))
        return false;

    const auto* object = reinterpret_cast<const LV2_Atom_Object*> (atom);
    if (object->body.otype != urids.patchSet)
        return false;

    const auto* at = reinterpret_cast<const uint8_t*> (object + 1);
    const auto* end = reinterpret_cast<const uint8_t*> (atom + 1) + atom->size;
    bool hasControl = false, hasValue = false;

    // Walks the properties in whatever order they come; if a key occurs twice, the last one
    // counts. The outputs mean something only when the result is true.
    while (at + sizeof (LV2_Atom_Property_Body) <= end)
    {
        const auto* property = reinterpret_cast<const LV2_Atom_Property_Body*> (at);
        const auto* body = at + sizeof (LV2_Atom_Property_Body);
        if (body + property->value.size > end)
            return false;

        // A value smaller than its type says would be read past the window's atom.
        if (property->key == urids.patchProperty && property->value.type == urids.atomUrid && property->value.size >= sizeof (LV2_URID))
        {
            for (size_t i = 0; i < numControlPorts; ++i)
            {
                if (urids.parameters[i] == *reinterpret_cast<const LV2_URID*> (body))
                {
                    control = i;
                    hasControl = true;
                }
            }
        }

        if (property->key == urids.patchValue && property->value.type == urids.atomFloat && property->value.size >= sizeof (float))
        {
            value = *reinterpret_cast<const float*> (body);
            hasValue = true;
        }

        // The next property starts on an 8-byte boundary, so a value of 4 bytes advances by 8.
        at = body + ((property->value.size + 7u) & ~7u);
    }
    return hasControl && hasValue;
}

void portEventUi (LV2UI_Handle ui, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    {
        const std::lock_guard<std::mutex> lock (uiBridgesLock);
        const auto found = uiBridges.find (ui);
        size_t control = 0;
        float value = 0.0f;

        // Events that fail any of these tests, such as reports of other parameters, are not
        // written back but still reach JUCE's window below.
        if (found != uiBridges.end() && port == atomOutputPort && format == found->second.urids.atomEventTransfer
            && readSet (found->second.urids, static_cast<const LV2_Atom*> (buffer), size, control, value))
        {
            const float legal = legalValue (controlPorts[control], value);
            // Format 0 is LV2's plain float protocol for control ports.
            found->second.write (found->second.controller, controlPorts[control].index, sizeof (float), 0, &legal);
        }
    }

    if (juceUiDescriptor().port_event != nullptr)
        juceUiDescriptor().port_event (ui, port, size, format, buffer);
}

void cleanupUi (LV2UI_Handle ui)
{
    {
        // The entry goes first, so no write function or controller is kept for a window that no
        // longer exists. The lock is released before JUCE is called.
        const std::lock_guard<std::mutex> lock (uiBridgesLock);
        uiBridges.erase (ui);
    }
    juceUiDescriptor().cleanup (ui);
}

// JUCE's editor reaches its processor through the instance-access feature: hand it
// JUCE's own instance rather than ours.
LV2UI_Handle instantiateUi (const LV2UI_Descriptor*,
                            const char* pluginUri,
                            const char* bundle,
                            LV2UI_Write_Function write,
                            LV2UI_Controller controller,
                            LV2UI_Widget* widget,
                            const LV2_Feature* const* features)
{
    std::vector<LV2_Feature> copies;
    for (auto* feature = features; feature != nullptr && *feature != nullptr; ++feature)
    {
        copies.push_back (**feature);
        // The host's data is the handle from our instantiate. Only the copy is changed, as the
        // host's features are const.
        if (std::strcmp (copies.back().URI, LV2_INSTANCE_ACCESS_URI) == 0 && copies.back().data != nullptr)
            copies.back().data = instanceOf (copies.back().data).inner;
    }

    // Addresses are taken once copies is complete, because a growing vector could move its
    // elements.
    std::vector<const LV2_Feature*> pointers;
    for (const auto& copy : copies)
        pointers.push_back (&copy);
    pointers.push_back (nullptr);

    const auto& juceUi = juceUiDescriptor();
    auto* ui = juceUi.instantiate (&juceUi, pluginUri, bundle, write, controller, widget, pointers.data());
    const auto* map = findMap (features);

    // The window's handle is the key, so it can be registered only after JUCE has created it.
    // Without a map or write function the window still opens, but changes are not written back.
    if (ui != nullptr && map != nullptr && write != nullptr)
    {
        const std::lock_guard<std::mutex> lock (uiBridgesLock);
        uiBridges.insert_or_assign (ui, UiBridge { write, controller, Urids (*map) });
    }
    return ui;
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;

    static const LV2_Descriptor descriptor {
        juceDescriptor().URI,
        instantiate,
        [] (LV2_Handle handle, uint32_t port, void* data)
        { instanceOf (handle).connect (port, data); },
        [] (LV2_Handle handle)
        { juceDescriptor().activate (instanceOf (handle).inner); },
        [] (LV2_Handle handle, uint32_t numSamples)
        { instanceOf (handle).run (numSamples); },
        [] (LV2_Handle handle)
        { juceDescriptor().deactivate (instanceOf (handle).inner); },
        [] (LV2_Handle handle)
        {
            // JUCE's instance goes first: inner is read from our Instance, and JUCE may still be
            // connected to its merged buffer.
            juceDescriptor().cleanup (instanceOf (handle).inner);
            delete &instanceOf (handle);
        },
        extensionData,
    };
    return &descriptor;
}

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    const auto* juceUi = vyr_juce_lv2ui_descriptor (index);
    if (juceUi == nullptr)
        return nullptr;

    // JUCE's extension data can be passed on unwrapped here, unlike the plug-in's, because
    // instantiateUi returns JUCE's own handle.
    static const LV2UI_Descriptor descriptor { juceUi->URI, instantiateUi, cleanupUi, portEventUi, juceUi->extension_data };
    return &descriptor;
}
