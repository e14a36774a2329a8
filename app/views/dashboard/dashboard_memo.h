#pragma once

#include "app/views/dashboard/dashboard_figures.h"

#include <QString>

#include <any>
#include <functional>
#include <map>
#include <utility>

namespace vlx {

// Results computed from the episode and film lists, kept until a list they
// read is replaced: the library hands out a new list object on every reload,
// so a redraw over the same lists reuses what an earlier one computed, and a
// new list (even with equal content) drops every result that read it. A
// result keyed on one list survives a new copy of the other. The memo holds
// the lists it keys on, so a freed list's address can never match again.
class DashboardMemo {
public:
    // The result of `compute` for `key`, computed at most once per key for
    // this pair of lists. Callers agree on one result type per key.
    template <class Value>
    Value memoByLists(const QString& key, const EpisodeRows& episodes, const FilmRows& films,
                      const std::function<Value()>& compute) {
        return both_.memo(key, std::pair(episodes, films), compute);
    }
    // The same for a result that reads the episode list alone.
    template <class Value>
    Value memoByEpisodes(const QString& key, const EpisodeRows& episodes, const std::function<Value()>& compute) {
        return episodesOnly_.memo(key, episodes, compute);
    }
    // Keeps `value`, worked out elsewhere, as the result for `key` of this
    // episode list.
    template <class Value>
    void keepForEpisodes(const QString& key, const EpisodeRows& episodes, Value value) {
        episodesOnly_.keep(key, episodes, std::move(value));
    }
    // The same for a result that reads the film list alone.
    template <class Value>
    Value memoByFilms(const QString& key, const FilmRows& films, const std::function<Value()>& compute) {
        return filmsOnly_.memo(key, films, compute);
    }

private:
    // The results of one set of lists, dropped together when it changes.
    template <class Lists>
    class Results {
    public:
        template <class Value>
        Value memo(const QString& key, const Lists& lists, const std::function<Value()>& compute) {
            follow(lists);
            const auto found = values_.find(key);
            if (found != values_.end()) return std::any_cast<Value>(found->second);
            Value result = compute();
            values_.emplace(key, result);
            return result;
        }
        template <class Value>
        void keep(const QString& key, const Lists& lists, Value value) {
            follow(lists);
            values_.insert_or_assign(key, std::any(std::move(value)));
        }

    private:
        void follow(const Lists& lists) {
            if (lists == lists_) return;
            values_.clear();
            lists_ = lists;
        }

        Lists lists_;
        std::map<QString, std::any> values_;
    };

    Results<std::pair<EpisodeRows, FilmRows>> both_;
    Results<EpisodeRows> episodesOnly_;
    Results<FilmRows> filmsOnly_;
};

}  // namespace vlx
