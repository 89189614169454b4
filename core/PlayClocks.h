#pragma once

// The game's two clocks and the latest ball's place on the play clock, as the game controller
// runs them and a saved game keeps them.
struct PlayClocks {
    // Seconds of play since the first ball, running while ball calling runs. The ball schedule
    // and every daub's value follow it (`BallSchedule`), not the frames.
    double playClock = 0;
    // A monotonic wall clock: seconds since the deal, through pauses and panels.
    double wallClock = 0;
    // The latest ball's call on the play clock, its interval, whether it still enters, and how
    // long its clock has run since the entrance.
    double latestCalledAt = 0;
    double latestInterval = 3;
    bool ballEntering = false;
    double ballClockRun = 0;
};
