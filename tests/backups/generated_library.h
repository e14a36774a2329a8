#pragma once

// A library with a row in every table a backup carries, ids with gaps (rows
// deleted after they were written), two playlists whose items name episodes,
// a film and a Home media item, and server links that name a connection.

#include "app/db/db_session.h"

#include <QByteArray>

namespace vlx::test {

inline DbResult<void> fillGeneratedLibrary(DbSession& session, int episodes) {
    return session.transaction([&]() -> DbResult<void> {
        const auto run = [&](const QByteArray& sql, const SqlParams& params = {}) {
            return session.execute(sql, params);
        };
        const QByteArray statements[] = {
            "INSERT INTO library_roots (path, type, last_scan) VALUES ('/media/TV', 'TV', 1700000000), "
            "('/media/Films', 'Movie', NULL)",
            "INSERT INTO indexed_series (tmdb_id, name, folder_path, year, tvdb_id, episode_count, season_count) "
            "VALUES (100, 'Show', '/media/TV/Show', '2020', 7, 3, 1)",
            "INSERT INTO library_movies (file_path, file_name, extension, title, year, file_size, match_status, "
            "genres_json, added_at) VALUES ('/media/Films/A.mkv', 'A.mkv', '.mkv', 'A', '2001', 10, 'Matched', "
            "'[\"Drama\"]', 1700000100), ('/media/Films/B.mkv', 'B.mkv', '.mkv', 'B', NULL, 20, 'Unknown', NULL, "
            "NULL), ('/media/Films/C.mkv', 'C.mkv', '.mkv', 'C', '2003', 30, 'Matched', NULL, NULL)",
            "DELETE FROM library_movies WHERE file_name = 'B.mkv'",
            "INSERT INTO server_connections (server_type, name, url, token_key, use_server_metadata, is_local) "
            "VALUES ('plex', 'Den', 'http://127.0.0.1:32400', 'tok_1', 1, 1), ('plex', 'Loft', "
            "'http://127.0.0.1:32401', 'tok_2', 0, 0), ('jellyfin', 'Gone', 'http://127.0.0.1:8096', NULL, 1, 0)",
            "DELETE FROM server_connections WHERE name = 'Gone'",
            "INSERT INTO ignored_files (file_path, reason, ignored_at) VALUES ('/media/TV/sample.mkv', 'sample', "
            "1700000200)",
            "INSERT INTO stats_snapshots (date, tv_file_count, movie_file_count, tv_total_size_bytes, "
            "movie_total_size_bytes) VALUES (1700000300, 3, 2, 300, 40)",
            "INSERT INTO watch_events (media_type, show_name, season, episode, watched_at, completed, "
            "server_source, external_id) VALUES ('episode', 'Show', 1, 1, 1700000400, 1, 'plex', 'x-1')",
            "INSERT INTO track_record_entries (source_path, target_path, original_file_name, new_file_name, "
            "source_directory, changed_at, source, change_type, batch_id) VALUES ('/media/TV/a.mkv', "
            "'/media/TV/Show/S01E001.mkv', 'a.mkv', 'S01E001.mkv', '/media/TV', 1700000500, 'yard', 'rename', 'b1')",
            "INSERT INTO rename_profiles (name, description, extension_filters, rules_json, auto_apply, is_built_in) "
            "VALUES ('Dots', 'dots to spaces', '[\"*.mkv\"]', '[]', 1, 0), ('Built in', '', '[\"*\"]', '[]', 0, 1)",
            "INSERT INTO pipeline_templates (id, name, description, steps_json, created_at, updated_at) VALUES (3, "
            "'Tidy', 'rename then move', '[{\"kind\":\"move_to_library\",\"settings\":{}}]', 1700000600, 1700000700)",
            "INSERT INTO watchfolder_configs (source_path, destination_root_path, enabled, pipeline_template_id) "
            "VALUES ('/media/Inbox', '/media/TV', 1, 3)",
            "INSERT INTO indexed_files (file_path, file_name, extension, category, tags_json) VALUES "
            "('/media/Docs/a.pdf', 'a.pdf', '.pdf', 'document', '[5]')",
            "INSERT INTO file_tags (id, name, category, color) VALUES (5, 'Keep', 'custom', 4284513675)",
            "INSERT INTO audit_log_entries (timestamp, operation, target_path, details) VALUES (1700000800, "
            "'rename', '/media/TV/a.mkv', '{}')",
            "INSERT INTO storage_tiers (name, mount_path, tier_type, sort_order, is_default) VALUES ('Fast', "
            "'/media/fast', 'ssd', 0, 1), ('Slow', '/media/slow', 'hdd', 1, 0), ('Gone', '/media/gone', 'hdd', 2, 0)",
            "DELETE FROM storage_tiers WHERE name = 'Gone'",
            "INSERT INTO file_tier_assignments (file_path, tier_id, move_pending) SELECT '/media/Films/A.mkv', id, 0 "
            "FROM storage_tiers WHERE name = 'Slow'",
            "INSERT INTO library_media_items (file_path, file_name, extension, media_type, title) VALUES "
            "('/media/Home/gone.jpg', 'gone.jpg', '.jpg', 'Photo', NULL), ('/media/Home/beach.mp4', 'beach.mp4', "
            "'.mp4', 'HomeVideo', 'Beach')",
            "DELETE FROM library_media_items WHERE file_name = 'gone.jpg'",
            "INSERT INTO transcode_profiles (name, engine_id, output_container, is_built_in) VALUES ('Small', "
            "'ffmpeg_bundled', 'mkv', 0), ('Stock', 'ffmpeg_bundled', 'mp4', 1)",
            "INSERT INTO home_move_snapshots (file_path, source, row_json, moved_at) VALUES ('/media/Home/beach.mp4', "
            "'episode', '{\"file_path\":\"/media/Home/beach.mp4\",\"season\":1}', 1700000900)",
            "INSERT INTO title_overrides (kind, tvdb_id, name, origin, updated_at) VALUES ('show', 7, 'The Show', "
            "'typed', 1700001000)",
        };
        for (const QByteArray& sql : statements) {
            if (auto done = run(sql); !done) return done;
        }
        for (int i = 1; i <= episodes; ++i) {
            const QString name = QStringLiteral("S01E%1.mkv").arg(i, 3, 10, QLatin1Char('0'));
            auto done = run("INSERT INTO library_episodes (file_path, file_name, extension, show_name, season, "
                            "episode, file_size, match_status, frame_rate, quality_score, tracks_json, added_at) "
                            "VALUES (?, ?, '.mkv', 'Show', 1, ?, ?, 'Matched', 23.976, 7.5, '{\"v\":1}', ?)",
                            {QStringLiteral("/media/TV/Show/") + name, name, qint64{i}, qint64{i} * 1000,
                             qint64{1700000000} + i});
            if (!done) return done;
        }
        // Gaps in the episode ids, then playlists whose items name rows after them.
        if (auto done = run("DELETE FROM library_episodes WHERE episode % 7 = 0"); !done) return done;
        return run(
            "INSERT INTO playlists (name, media_type, items_json, item_count, server_links_json) SELECT 'Evening', "
            "'Mixed', '[' || (SELECT group_concat('{\"type\":\"episode\",\"id\":' || id || ',\"title\":null}') FROM "
            "(SELECT id FROM library_episodes ORDER BY id DESC LIMIT 3)) || ',{\"type\":\"movie\",\"id\":' || (SELECT "
            "id FROM library_movies WHERE file_name = 'C.mkv') || ',\"title\":\"C\"},{\"type\":\"media\",\"id\":' || "
            "(SELECT id FROM library_media_items) || ',\"title\":null}]', 5, '[{\"connId\":' || (SELECT id FROM "
            "server_connections WHERE name = 'Loft') || ',\"type\":\"plex\",\"id\":\"77\"}]'");
    });
}

}  // namespace vlx::test
