#pragma once

#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <functional>
#include <optional>

// Shrinks a failing sequence of actions within a time budget, for the fuzz test and the
// storm. `failsAfter` plays a sequence on a fresh program and tells how many of its actions
// had been played when it failed, or nothing if it passed.
//
// What leads to a failure is mostly what came just before it: first the shortest tail of
// the sequence up to the failure that fails on its own, then ever smaller runs of that left
// out while it still fails (delta debugging), each time cut back to where it failed.
template <class Action>
QList<Action>
ShrinkFailing(QList<Action> actions, qsizetype failedAfter,
              const std::function<std::optional<qsizetype>(const QList<Action>&)>& failsAfter,
              qint64 budgetMs) {
    QElapsedTimer budget;
    budget.start();
    auto inTime = [&] { return budget.elapsed() < budgetMs; };
    actions = actions.first(std::clamp<qsizetype>(failedAfter, 0, actions.size()));
    for (qsizetype tail = 16; tail < actions.size() && inTime(); tail *= 2)
        if (const auto after = failsAfter(actions.last(tail))) {
            actions = actions.last(tail).first(std::clamp<qsizetype>(*after, 1, tail));
            break;
        }
    for (qsizetype run = actions.size() / 2; run >= 1 && inTime(); run /= 2)
        for (qsizetype at = 0; at < actions.size() && inTime();) {
            QList<Action> without = actions;
            without.remove(at, std::min(run, actions.size() - at));
            if (const auto after = failsAfter(without))
                actions = without.first(std::clamp<qsizetype>(*after, 1, without.size()));
            else
                at += run;
        }
    return actions;
}
