// SPDX-License-Identifier: MIT
// A second telling of the game's draws and of the computer's rule, written
// from the rules of the game and not from game/: a whole game worked out in
// advance from a seed and the caller's strategy, to hold the real one to.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Kept apart from the other subsystems' test helpers, which share names.
namespace game_test {

struct reference_generator {
    std::uint32_t seed;
    int below(int n) {
        seed = seed * 134775813u + 1u;
        return n == 0 ? 0 : static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
    }
    int capped(int limit, int base) { return std::min(limit, base + below(limit)); }
};

// One roll line as the caller sees it, and what followed it: the caller's
// answer or the computer's Y/N, '!' for the death number, ' ' before a box.
struct reference_roll {
    int roll = 0;
    int pot = 0;
    int die_1 = 0;
    int die_2 = 0;
    char after = 0;
};

struct reference_half {
    bool human = true;
    int round = 0;
    int death = 0;
    std::vector<reference_roll> rolls;   // a computer roll 13, 26... appears twice: before and after its box
    int score_after = 0;
};

struct reference_game {
    std::vector<reference_half> halves;
    int human = 0;
    int computer = 0;
    std::string answers;   // the caller's keys, each answer ended by CR
    std::uint32_t seed_after = 0;
};

// strategy(round, roll, pot, human, computer) gives the caller's answer: 'Y' or 'N'.
using reference_strategy = std::function<char(int, int, int, int, int)>;

// The caller's half: the strategy's answers are added to `answers`.
inline reference_half reference_human_half(reference_generator& random, int round, int& human, int computer,
                                           const reference_strategy& strategy, std::string& answers) {
    reference_half half{true, round, random.capped(12, 2), {}, 0};
    for (int roll = 1, pot = 5;; ++roll, pot += 5) {
        reference_roll line{roll, pot, random.capped(6, 1), 0, 0};
        line.die_2 = random.capped(6, 1);
        if (line.die_1 + line.die_2 == half.death) {
            line.after = '!';
            half.rolls.push_back(line);
            break;
        }
        line.after = strategy(round, roll, pot, human, computer);
        answers += std::string(1, line.after) + "\r";
        half.rolls.push_back(line);
        if (line.after == 'N') {
            human += pot;
            break;
        }
    }
    half.score_after = human;
    return half;
}

inline reference_half reference_computer_half(reference_generator& random, int round, int human, int& computer) {
    reference_half half{false, round, random.capped(12, 2), {}, 0};
    for (int roll = 1, pot = 5;; ++roll, pot += 5) {
        reference_roll line{roll, pot, random.capped(6, 1), 0, 0};
        line.die_2 = random.capped(6, 1);
        if (roll % 13 == 0) {   // the line is shown, then the box, then the line again
            reference_roll before_box = line;
            before_box.after = ' ';
            half.rolls.push_back(before_box);
        }
        if (line.die_1 + line.die_2 == half.death) {
            line.after = '!';
            half.rolls.push_back(line);
            break;
        }
        // Behind (counting the pot) by less than 15: always on; else a coin.
        const bool on = computer + pot < human + 15 || random.capped(100, 1) <= 50;
        line.after = on ? 'Y' : 'N';
        half.rolls.push_back(line);
        if (!on) {
            computer += pot;
            break;
        }
    }
    half.score_after = computer;
    return half;
}

inline reference_game reference_play(std::uint32_t seed, const reference_strategy& strategy) {
    reference_generator random{seed};
    reference_game game;
    for (int round = 1; round <= 10; ++round) {
        game.halves.push_back(reference_human_half(random, round, game.human, game.computer, strategy, game.answers));
        game.halves.push_back(reference_computer_half(random, round, game.human, game.computer));
    }
    game.seed_after = random.seed;
    return game;
}

// The caller banks as soon as the pot reaches `pot`.
inline reference_strategy bank_at(int pot) {
    return [pot](int, int, int at, int, int) { return at >= pot ? 'N' : 'Y'; };
}

}   // namespace game_test
