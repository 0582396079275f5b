// The input snapshot: keys held and keys tapped between two passes, as the
// keyboard driver reports them, and gamepad buttons as the joystick driver
// does; the queue of presses; the bindings that make actions of them; M and
// P, which stay outside the game state.
#include "rig.h"

#include <string>

namespace {

using rig::released;
using rig::tap;

using rig::deliver;

// Finds no tap, press or mute from before, and leaves none for the next test.
class Input : public Headless {
protected:
    void SetUp() override
    {
        Headless::SetUp();
        rig::forgetkeys();
        muted = false;
    }
    void TearDown() override
    {
        rig::forgetkeys();
        muted = false;
        Headless::TearDown();
    }
};

} // namespace

TEST_F(Input, EachGameKeyHasItsBit)
{
    const struct {
        int code;
        unsigned bit;
    } keys[] = {
        {KEY_LEFT, InLeft}, {KEY_RIGHT, InRight}, {KEY_W, InW},      {KEY_S, InS}, {KEY_A, InA},
        {KEY_D, InD},       {KEY_LSHIFT, InShift}, {KEY_E, InE}, {KEY_R, InR},
    };
    for (const auto& k : keys) {
        holdonly({k.code});
        EXPECT_EQ(readgameinput(), k.bit) << "held " << k.code;
        EXPECT_EQ(readgameinput(), k.bit) << "still held " << k.code;
        holdonly({});
        tap(k.code);
        EXPECT_EQ(readgameinput(), k.bit) << "tapped " << k.code;
        EXPECT_EQ(readgameinput(), 0u) << "after the tap of " << k.code;
    }
    // Keys the rules do not use never reach the snapshot.
    for (int code : {KEY_ESC, KEY_M, KEY_P, KEY_Q, KEY_RSHIFT, KEY_UP, KEY_DOWN, KEY_SPACE}) {
        holdonly({code});
        tap(code);
        EXPECT_EQ(readgameinput(), 0u) << code;
    }
}

TEST_F(Input, TapsBetweenTwoSnapshotsAllCount)
{
    tap(KEY_LEFT);
    tap(KEY_W);
    tap(KEY_LEFT);
    holdonly({KEY_LSHIFT});
    EXPECT_EQ(readgameinput(), unsigned(InLeft | InW | InShift));
    EXPECT_EQ(readgameinput(), unsigned(InShift));
    // A release alone is no tap.
    holdonly({});
    keyevent(KEY_D | released);
    EXPECT_EQ(readgameinput(), 0u);
    // A key still down at the snapshot counts once, then as held.
    keyevent(KEY_RIGHT);
    holdonly({KEY_RIGHT});
    EXPECT_EQ(readgameinput(), unsigned(InRight));
    holdonly({});
    EXPECT_EQ(readgameinput(), 0u);
}

// While a key is held the driver repeats its press. The repeats are no
// taps: the key counts while it is down, not after its release, and a held
// P pauses once.
TEST_F(Input, RepeatsOfAHeldKeyAreNoTaps)
{
    keyevent(KEY_RIGHT);
    holdonly({KEY_RIGHT});
    EXPECT_EQ(readgameinput(), unsigned(InRight));
    keyevent(KEY_RIGHT);
    keyevent(KEY_RIGHT);
    holdonly({});
    keyevent(KEY_RIGHT | released);
    EXPECT_EQ(readgameinput(), 0u);

    PlayScreen play{PlaySettings{}, Session()};
    keyevent(KEY_P);
    keyevent(KEY_P);
    keyevent(KEY_P);
    deliver(play);
    EXPECT_TRUE(play.paused());
    keyevent(KEY_P | released);
    deliver(play);
    EXPECT_TRUE(play.paused());
}

// Every key's press reaches the queue in order, the game's keys too; a
// driver's repeat is marked, and a release is no press.
TEST_F(Input, PressesAreQueuedInOrder)
{
    keyevent(KEY_ESC);
    keyevent(KEY_LEFT);
    keyevent(KEY_LEFT);
    keyevent(KEY_LEFT | released);
    tap(KEY_BACKSPACE);
    const struct {
        const char* key;
        bool repeat;
    } expected[] = {{"ESC", false}, {"LEFT", false}, {"LEFT", true}, {"BACKSPACE", false}};
    for (const auto& e : expected) {
        QueuedPress queued{};
        ASSERT_TRUE(nextpress(queued));
        EXPECT_EQ(queued.press.input, inputnamed(e.key));
        EXPECT_EQ(queued.repeat, e.repeat);
    }
    QueuedPress none{};
    EXPECT_FALSE(nextpress(none));
}

// A tap that begins and ends between two passes acts in the next pass.
TEST_F(Input, TappedKeyActsInTheNextPass)
{
    // Level 0: the player stands at (5,11), free to walk Left.
    rig::pass();                         // all fire keys up: the gun is ready
    tap(KEY_LEFT);
    rig::pass();
    EXPECT_EQ(px, 4);
    rig::pass();
    EXPECT_EQ(px, 4);                    // one tap, one step

    tap(KEY_S);
    rig::pass();
    EXPECT_EQ(rig::sounds(), (std::vector<int>{SoundShoot, SoundPort}));
    EXPECT_EQ(paon, 1);
    EXPECT_EQ(pax, 4);
    EXPECT_EQ(pay, 12);
}

TEST_F(Input, MTogglesTheSoundAndPPauses)
{
    PlayScreen play{PlaySettings{}, Session()};
    deliver(play);
    EXPECT_FALSE(play.paused());
    EXPECT_FALSE(muted);

    tap(KEY_M);
    deliver(play);
    EXPECT_FALSE(play.paused());
    EXPECT_TRUE(muted);
    deliver(play);
    EXPECT_TRUE(muted);                  // each press counts once
    tap(KEY_M);
    deliver(play);
    EXPECT_FALSE(muted);
    tap(KEY_M);
    tap(KEY_M);
    deliver(play);
    EXPECT_FALSE(muted);                 // two presses between passes: on, then off
    keyevent(KEY_M | released);
    deliver(play);
    EXPECT_FALSE(muted);

    tap(KEY_P);
    deliver(play);
    EXPECT_TRUE(play.paused());
    deliver(play);
    EXPECT_TRUE(play.paused());          // paused until P again
    tap(KEY_P);
    deliver(play);
    EXPECT_FALSE(play.paused());
    tap(KEY_P);
    tap(KEY_P);
    deliver(play);
    EXPECT_FALSE(play.paused());
    EXPECT_FALSE(muted);

    // Neither touches the game: the pass after them is the same as without.
    const int x = px, y = py;
    tap(KEY_M);
    tap(KEY_P);
    deliver(play);
    tap(KEY_M);
    tap(KEY_P);
    deliver(play);
    play.pass();
    EXPECT_EQ(input, 0u);
    EXPECT_EQ(px, x);
    EXPECT_EQ(py, y);
}

// Muted, the game still plays its sounds by the rules (the observer hears
// every one), but none reaches the sound library. Allegro's driver without
// output hands out its voices in turn, so a probe play tells how many plays
// came before it.
TEST_F(Input, MutedPlaysReachNoSoundDriver)
{
    ASSERT_EQ(install_sound(DIGI_NONE, MIDI_NONE, nullptr), 0);
    SAMPLE* sample = create_sample(8, 0, 11025, 100);
    ASSERT_NE(sample, nullptr);
    SAMPLE* saved = sound[SoundShoot];
    sound[SoundShoot] = sample;
    auto probe = [&] { return play_sample(sample, 255, 128, 1000, 0); };
    auto playsbetween = [](int before, int after) { return (after - before - 1 + 256) % 256; };

    static int heard;
    heard = 0;
    void (*savedobserver)(int, SAMPLE*, int, int, int, int) = soundobserver;
    soundobserver = [](int, SAMPLE*, int, int, int, int) { ++heard; };
    PassEvents twoshots{};
    twoshots.soundcount = 2;
    twoshots.sounds[0] = twoshots.sounds[1] = SoundEvent{SoundShoot, 255, 128, 1000, 0};

    int before = probe();
    ASSERT_GE(before, 0);
    playsounds(twoshots);
    int after = probe();
    EXPECT_EQ(playsbetween(before, after), 2);

    muted = true;
    before = after;
    playsounds(twoshots);
    after = probe();
    EXPECT_EQ(playsbetween(before, after), 0);
    EXPECT_EQ(heard, 4);

    muted = false;
    before = after;
    twoshots.soundcount = 1;
    playsounds(twoshots);
    EXPECT_EQ(playsbetween(before, probe()), 1);
    soundobserver = savedobserver;

    sound[SoundShoot] = saved;
    destroy_sample(sample);
    remove_sound();
}

namespace {

// A gamepad as the joystick driver leaves it after a poll: its sticks
// centred and its buttons up, until a test presses them.
class Gamepad : public Input {
protected:
    void SetUp() override
    {
        Input::SetUp();
        savedcount = num_joysticks;
        saved = joy[0];
        num_joysticks = 1;
        joy[0] = JOYSTICK_INFO{};
        joy[0].num_buttons = 11;
        joy[0].num_sticks = 2;
        joy[0].stick[0].num_axis = 2;
        joy[0].stick[1].num_axis = 2;
        pollpads();
    }
    void TearDown() override
    {
        joy[0] = JOYSTICK_INFO{};
        pollpads();
        joy[0] = saved;
        num_joysticks = savedcount;
        bindings() = Bindings();
        Input::TearDown();
    }

    int savedcount = 0;
    JOYSTICK_INFO saved{};
};

// The actions a screen of the given contexts is handed for the presses
// queued now.
std::vector<Actions> handed(unsigned contexts)
{
    std::vector<Actions> actions;
    QueuedPress queued;
    while (nextpress(queued))
        actions.push_back(bindings().actionsof(queued.press, contexts));
    return actions;
}

} // namespace

// A key bound to an action in the keys file asks for that action as the
// default key does: in the pass's input, and on a screen.
TEST_F(Input, ARemappedKeyReachesItsAction)
{
    std::vector<std::string> errors;
    bindings().read("fire-up I\npause F9\n", "keys", errors);
    ASSERT_TRUE(errors.empty());
    tap(KEY_I);
    EXPECT_EQ(readgameinput(), unsigned(InW));
    tap(KEY_W);                          // no longer fire-up
    EXPECT_EQ(readgameinput(), 0u);
    holdonly({KEY_I});
    EXPECT_EQ(readgameinput(), unsigned(InW));
    holdonly({});

    PlayScreen play{PlaySettings{}, Session()};
    tap(KEY_F9);
    deliver(play);
    EXPECT_TRUE(play.paused());
    tap(KEY_P);
    deliver(play);
    EXPECT_TRUE(play.paused()) << "P no longer pauses";
    bindings() = Bindings();
}

// A gamepad's face button fires as W does, its shoulder button opens port B
// as Left Shift does, and the d-pad walks and chooses: each press is
// latched for the pass and queued for the screen, as a key's is.
TEST_F(Gamepad, ButtonsAndDirectionsReachTheSameActionsAsKeys)
{
    joy[0].button[3].b = 1;              // Y: fire up
    joy[0].button[4].b = 1;              // LB: port B
    pollpads();
    EXPECT_EQ(readgameinput(), unsigned(InW | InShift));
    EXPECT_EQ(readgameinput(), unsigned(InW | InShift)) << "held";
    const std::vector<Actions> pressed = handed(Playing);
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_EQ(pressed[0], bit(FireUp));
    EXPECT_EQ(pressed[1], bit(OpenPortB));

    joy[0].button[3].b = joy[0].button[4].b = 0;
    joy[0].stick[1].axis[0].d1 = 1;      // the d-pad, left
    pollpads();
    EXPECT_EQ(readgameinput(), unsigned(InLeft));
    EXPECT_EQ(handed(Choosing), std::vector<Actions>{bit(ChooseLeft)});

    // A press and a release between two passes still counts, as a tap does.
    joy[0].stick[1].axis[0].d1 = 0;
    pollpads();
    joy[0].button[1].b = 1;              // B: fire right
    pollpads();
    joy[0].button[1].b = 0;
    pollpads();
    EXPECT_EQ(readgameinput(), unsigned(InD));
    EXPECT_EQ(readgameinput(), 0u);

    // Start pauses the play screen; back ends it.
    PlayScreen play{PlaySettings{}, Session()};
    joy[0].button[7].b = 1;
    pollpads();
    deliver(play);
    EXPECT_TRUE(play.paused());
}

// LB is the pad's Shift: held, even when it goes down in the same poll, the
// left stick pressed steps forward instead of back and Back shows the card
// instead of leaving; on the level select, LB and the d-pad choose the first
// and the last level.
TEST_F(Gamepad, LBHeldIsThePadsShift)
{
    joy[0].button[4].b = 1;              // LB
    joy[0].button[9].b = 1;              // the left stick pressed
    pollpads();
    EXPECT_EQ(handed(Playing), (std::vector<Actions>{bit(OpenPortB), bit(StepForward)}));
    joy[0].button[9].b = 0;
    joy[0].button[6].b = 1;              // Back
    pollpads();
    EXPECT_EQ(handed(Playing), std::vector<Actions>{bit(Help)});
    joy[0].button[6].b = 0;
    joy[0].stick[1].axis[0].d2 = 1;      // the d-pad, right
    pollpads();
    EXPECT_EQ(handed(Choosing), std::vector<Actions>{bit(ChooseLast)});
    joy[0].button[4].b = 0;
    joy[0].stick[1].axis[0].d2 = 0;
    pollpads();
    joy[0].button[6].b = 1;
    pollpads();
    EXPECT_EQ(handed(Playing), std::vector<Actions>{bit(Back)});
    readgameinput();
}

// A held direction repeats, as a held key does, so that the level select's
// choice moves on; a button does not.
TEST_F(Gamepad, AHeldDirectionRepeats)
{
    joy[0].stick[0].axis[1].d2 = 1;      // the left stick, down
    joy[0].button[0].b = 1;              // A
    int presses = 0, repeats = 0;
    for (int pass = 0; pass < 10; ++pass) {
        pollpads();
        QueuedPress queued;
        while (nextpress(queued)) {
            ++presses;
            repeats += queued.repeat;
            EXPECT_TRUE(queued.press.input == inputnamed("PAD-DOWN") || !queued.repeat);
        }
    }
    EXPECT_EQ(presses - repeats, 2);     // one press each
    EXPECT_EQ(repeats, 6);               // the direction, once a pass after four
}
