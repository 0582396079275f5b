// The input snapshot: keys held and keys tapped between two passes, as the
// keyboard driver reports them; M and P, which stay outside the game state.
#include "rig.h"
#include "shell.h"

#include <string>

namespace {

using rig::released;
using rig::tap;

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
        EXPECT_EQ(readkeys(), k.bit) << "held " << k.code;
        EXPECT_EQ(readkeys(), k.bit) << "still held " << k.code;
        holdonly({});
        tap(k.code);
        EXPECT_EQ(readkeys(), k.bit) << "tapped " << k.code;
        EXPECT_EQ(readkeys(), 0u) << "after the tap of " << k.code;
    }
    // Keys the rules do not use never reach the snapshot.
    for (int code : {KEY_ESC, KEY_M, KEY_P, KEY_Q, KEY_RSHIFT, KEY_UP, KEY_DOWN, KEY_SPACE}) {
        holdonly({code});
        tap(code);
        EXPECT_EQ(readkeys(), 0u) << code;
    }
}

TEST_F(Input, TapsBetweenTwoSnapshotsAllCount)
{
    tap(KEY_LEFT);
    tap(KEY_W);
    tap(KEY_LEFT);
    holdonly({KEY_LSHIFT});
    EXPECT_EQ(readkeys(), unsigned(InLeft | InW | InShift));
    EXPECT_EQ(readkeys(), unsigned(InShift));
    // A release alone is no tap.
    holdonly({});
    keyevent(KEY_D | released);
    EXPECT_EQ(readkeys(), 0u);
    // A key still down at the snapshot counts once, then as held.
    keyevent(KEY_RIGHT);
    holdonly({KEY_RIGHT});
    EXPECT_EQ(readkeys(), unsigned(InRight));
    holdonly({});
    EXPECT_EQ(readkeys(), 0u);
}

// While a key is held the driver repeats its press. The repeats are no
// taps: the key counts while it is down, not after its release, and a held
// P pauses once.
TEST_F(Input, RepeatsOfAHeldKeyAreNoTaps)
{
    keyevent(KEY_RIGHT);
    holdonly({KEY_RIGHT});
    EXPECT_EQ(readkeys(), unsigned(InRight));
    keyevent(KEY_RIGHT);
    keyevent(KEY_RIGHT);
    holdonly({});
    keyevent(KEY_RIGHT | released);
    EXPECT_EQ(readkeys(), 0u);

    keyevent(KEY_P);
    keyevent(KEY_P);
    keyevent(KEY_P);
    EXPECT_TRUE(pausedafterkeys(false));
    keyevent(KEY_P | released);
    EXPECT_TRUE(pausedafterkeys(true));
}

// A tap that begins and ends between two passes acts in the next pass.
TEST_F(Input, TappedKeyActsInTheNextPass)
{
    // Level 0: the player stands at (5,11), free to walk Left.
    gamepass();                          // all fire keys up: the gun is ready
    tap(KEY_LEFT);
    gamepass();
    EXPECT_EQ(px, 4);
    gamepass();
    EXPECT_EQ(px, 4);                    // one tap, one step

    tap(KEY_S);
    gamepass();
    EXPECT_EQ(rig::plays, (std::vector<int>{SoundShoot, SoundPort}));
    EXPECT_EQ(paon, 1);
    EXPECT_EQ(pax, 4);
    EXPECT_EQ(pay, 12);
}

// Esc ends the game when the main loop next looks, whether it is held then
// or was tapped in between.
TEST_F(Input, EscTappedBetweenPassesEndsTheGame)
{
    EXPECT_FALSE(quitrequested());
    tap(KEY_ESC);
    EXPECT_TRUE(quitrequested());
    EXPECT_FALSE(quitrequested());       // the press is taken once
    holdonly({KEY_ESC});
    EXPECT_TRUE(quitrequested());
    EXPECT_TRUE(quitrequested());
    holdonly({});
    EXPECT_FALSE(quitrequested());
}

TEST_F(Input, MTogglesTheSoundAndPPauses)
{
    EXPECT_FALSE(pausedafterkeys(false));
    EXPECT_FALSE(muted);

    tap(KEY_M);
    EXPECT_FALSE(pausedafterkeys(false));
    EXPECT_TRUE(muted);
    EXPECT_FALSE(pausedafterkeys(false));
    EXPECT_TRUE(muted);                  // each press counts once
    tap(KEY_M);
    pausedafterkeys(false);
    EXPECT_FALSE(muted);
    tap(KEY_M);
    tap(KEY_M);
    pausedafterkeys(false);
    EXPECT_FALSE(muted);                 // two presses between passes: on, then off
    keyevent(KEY_M | released);
    pausedafterkeys(false);
    EXPECT_FALSE(muted);

    tap(KEY_P);
    EXPECT_TRUE(pausedafterkeys(false));
    EXPECT_TRUE(pausedafterkeys(true));  // paused until P again
    tap(KEY_P);
    EXPECT_FALSE(pausedafterkeys(true));
    tap(KEY_P);
    tap(KEY_P);
    EXPECT_FALSE(pausedafterkeys(false));
    EXPECT_FALSE(muted);

    // Neither touches the game: the pass after them is the same as without.
    const int x = px, y = py;
    tap(KEY_M);
    tap(KEY_P);
    pausedafterkeys(false);
    gamepass();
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

    int before = probe();
    ASSERT_GE(before, 0);
    playsound(SoundShoot);
    playsound(SoundShoot);
    int after = probe();
    EXPECT_EQ(playsbetween(before, after), 2);

    muted = true;
    before = after;
    playsound(SoundShoot);
    playsound(SoundShoot);
    after = probe();
    EXPECT_EQ(playsbetween(before, after), 0);
    EXPECT_EQ(rig::plays, (std::vector<int>{SoundShoot, SoundShoot, SoundShoot, SoundShoot}));

    muted = false;
    before = after;
    playsound(SoundShoot);
    EXPECT_EQ(playsbetween(before, probe()), 1);

    sound[SoundShoot] = saved;
    destroy_sample(sample);
    remove_sound();
}
