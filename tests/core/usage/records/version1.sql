-- A usage record of version 1, as this program's first version wrote it:
-- its schema as it was then, and data of every table. The tests build a
-- file from it and open it with the program of today; a later version's
-- migration must bring it forward with nothing lost.
BEGIN;
PRAGMA application_id = 1450472044;
CREATE TABLE setting(
    name TEXT PRIMARY KEY NOT NULL,
    value NOT NULL
) WITHOUT ROWID;
INSERT INTO setting(name, value) VALUES ('month_start_day', 1);
CREATE TABLE interface(
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    loopback INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE day_total(
    day TEXT NOT NULL,
    interface INTEGER NOT NULL REFERENCES interface(id),
    received INTEGER NOT NULL,
    sent INTEGER NOT NULL,
    PRIMARY KEY(day, interface)
) WITHOUT ROWID;
CREATE TABLE counted(
    boot TEXT NOT NULL,
    system_id INTEGER NOT NULL,
    name TEXT NOT NULL,
    received INTEGER NOT NULL,
    sent INTEGER NOT NULL,
    read_ms INTEGER NOT NULL,
    PRIMARY KEY(boot, system_id, name)
) WITHOUT ROWID;
CREATE VIEW daily(interface, day, received, sent) AS
    -- bytes each interface received and sent on each local date
    SELECT interface.name, day_total.day, day_total.received, day_total.sent
    FROM day_total JOIN interface ON interface.id = day_total.interface;
CREATE VIEW monthly(interface, month, received, sent) AS
    -- the same by month, a month starting on the setting month_start_day
    SELECT interface.name,
           strftime('%Y-%m', day_total.day, '-' || (COALESCE(
               (SELECT value FROM setting WHERE name = 'month_start_day'), 1) - 1) || ' days'),
           SUM(day_total.received), SUM(day_total.sent)
    FROM day_total JOIN interface ON interface.id = day_total.interface
    GROUP BY 1, 2;
UPDATE setting SET value = 15 WHERE name = 'month_start_day';
INSERT INTO setting(name, value) VALUES ('recorded_since', 1764584520000);  -- 2025-12-01 10:22 UTC
INSERT INTO setting(name, value) VALUES ('recording', 1);
INSERT INTO interface(id, name, loopback) VALUES (1, 'lo', 1), (2, 'eth0', 0), (3, 'wlan0', 0);
INSERT INTO day_total(day, interface, received, sent) VALUES
    ('2025-12-01', 2, 1000, 100),
    ('2026-11-14', 2, 2000000000, 30000000),
    ('2026-11-15', 2, 5000, 500),
    ('2026-12-14', 3, 70, 7),
    ('2026-12-15', 1, 999, 999),
    ('2026-12-17', 2, 123456789, 1234567),
    ('2026-12-18', 2, 4000, 400),
    ('2026-12-18', 3, 11, 1);
INSERT INTO counted(boot, system_id, name, received, sent, read_ms) VALUES
    ('fixture-boot', 2, 'eth0', 5000000, 600000, 123456),
    ('fixture-boot', 3, 'wlan0', 800, 80, 123456);
PRAGMA user_version = 1;
COMMIT;
PRAGMA journal_mode = WAL;
