-- vemo - base.mdb: the tables of a freshly delivered database.
-- Storage order is rowid order; yes/no columns hold -1 (true) or 0 (false).

CREATE TABLE vemo_jour (
    pos      INTEGER,
    plieur   TEXT,
    folding  INTEGER,
    points   TEXT,
    WU       TEXT,
    "qv-ref" TEXT,
    date     TEXT
);
CREATE INDEX idx_pos_jour    ON vemo_jour(pos);
CREATE INDEX idx_plieur_jour ON vemo_jour(plieur);

CREATE TABLE vemo_hier (
    pos      INTEGER,
    plieur   TEXT,
    folding  INTEGER,
    points   TEXT,
    WU       TEXT,
    "qv-ref" TEXT,
    date     TEXT
);
CREATE INDEX idx_pos_hier    ON vemo_hier(pos);
CREATE INDEX idx_plieur_hier ON vemo_hier(plieur);

CREATE TABLE "date-vemo-j"   (date TEXT);
CREATE TABLE "date-vemo-j-1" (date TEXT);

CREATE TABLE plieurs (
    "numéro"     INTEGER,
    plieur       TEXT,
    plieur_ascii TEXT
);
CREATE INDEX idx_plieur       ON plieurs(plieur);
CREATE INDEX idx_plieur_ascii ON plieurs(plieur_ascii);
CREATE INDEX idx_numero       ON plieurs("numéro");

-- The names a register number had before a rename: the import still finds the member under
-- them, and the history counts them as the same member.
CREATE TABLE plieurs_noms (
    "numéro"     INTEGER,
    plieur       TEXT,
    plieur_ascii TEXT
);
CREATE INDEX idx_noms_numero ON plieurs_noms("numéro");
CREATE INDEX idx_noms_ascii  ON plieurs_noms(plieur_ascii);

CREATE TABLE actifs (
    ref     INTEGER,
    plieur  TEXT,
    actif   INTEGER,
    semaine INTEGER
);
CREATE INDEX idx_ref ON actifs(ref);

CREATE TABLE missing (
    plieur  TEXT,
    folding INTEGER
);
CREATE INDEX idx_missing_plieur ON missing(plieur);

CREATE TABLE parms (
    path         TEXT,
    nb_rec       REAL,
    equipe       INTEGER,           -- team number of the official summaries; NULL: not given
    jours_gardes INTEGER DEFAULT 0, -- days of history kept; 0: all of them
    url_membres  TEXT,              -- where the user summary is fetched; NULL: the official one
    url_equipes  TEXT,              -- where the team summary is fetched; NULL: the official one
    jours_cache  INTEGER DEFAULT 7, -- days a downloaded file stays in the cache
    jours_sans_points INTEGER DEFAULT 2, -- history days without points that make a member idle
    sous_equipes TEXT,              -- the pattern whose capture names a member's sub-team; NULL: none
    releves_gardes INTEGER DEFAULT 14 -- « Relevés gardés »: the latest days whose every update stays
);

-- What each address answered at its last download that was imported, asked back so that an
-- unchanged file is not fetched again.
CREATE TABLE telechargements (
    adresse TEXT PRIMARY KEY,
    etag    TEXT,                  -- the ETag header; NULL when none was given
    modifie TEXT                   -- the Last-Modified header as sent; NULL when none
);

-- The history: every imported day. A day's rows are written together, so they are one run of
-- row numbers, which its row of historique_jours records; each name is written once, in
-- historique_noms. The view historique reads them back as one table.
CREATE TABLE historique_noms (
    num    INTEGER PRIMARY KEY,
    plieur TEXT NOT NULL UNIQUE
);

CREATE TABLE historique_jours (
    num      INTEGER PRIMARY KEY,
    jour     TEXT NOT NULL UNIQUE, -- the listing's calendar day, yyyy-MM-dd
    premiere INTEGER NOT NULL,     -- historique_lignes.num of the day's first row
    lignes   INTEGER NOT NULL,     -- how many rows the day has
    points   INTEGER NOT NULL,     -- the points of its rows added up
    plieurs  BLOB NOT NULL,        -- historique_noms.num of each row in row order, 4 bytes each,
                                   -- little-endian: who was there, read in one go
    officiel INTEGER NOT NULL DEFAULT 0 -- 1: an official summary, whose rows' folding is the
                                        -- donor's rank among all donors
);

CREATE TABLE historique_lignes (
    num     INTEGER PRIMARY KEY,
    jour    INTEGER NOT NULL,      -- historique_jours.num
    pos     INTEGER,
    plieur  INTEGER NOT NULL,      -- historique_noms.num
    folding INTEGER,
    points  INTEGER,               -- NULL when the listing's text is not a number
    wu      INTEGER
);

-- The rows without a number, few, found without reading the others.
CREATE INDEX idx_lignes_sans_points ON historique_lignes(num) WHERE points IS NULL;

CREATE VIEW historique AS
    SELECT j.jour AS jour, l.pos AS pos, n.plieur AS plieur, l.folding AS folding,
           l.points AS points, l.wu AS wu
    FROM historique_lignes AS l
    JOIN historique_jours AS j ON j.num = l.jour
    JOIN historique_noms AS n ON n.num = l.plieur;

-- The team history: for each day of the official team summary, the team, the teams just
-- before and after it and the teams followed, each with its rank among all teams that day.
CREATE TABLE equipes_noms (
    equipe INTEGER PRIMARY KEY,    -- the team's number
    nom    TEXT NOT NULL           -- its name on the latest day that kept it
);

CREATE TABLE equipes_jours (
    num      INTEGER PRIMARY KEY,
    jour     TEXT NOT NULL UNIQUE, -- the team file's calendar day (local date), yyyy-MM-dd
    date     TEXT NOT NULL,        -- the file's date as "date-vemo-j" holds a listing's
    equipe   INTEGER NOT NULL,     -- the team the day was kept for
    equipes  INTEGER NOT NULL,     -- teams ranked that day (team 0 aside)
    place    INTEGER NOT NULL      -- its place in the day's order, from 1
);

CREATE TABLE equipes_lignes (
    jour   INTEGER NOT NULL,       -- equipes_jours.num
    equipe INTEGER NOT NULL,
    rang   INTEGER NOT NULL,       -- 1 + the teams of the day with a strictly greater score
    points INTEGER NOT NULL,
    wu     INTEGER NOT NULL,
    PRIMARY KEY (jour, equipe)
) WITHOUT ROWID;

-- The setting « Équipes suivies »: teams kept every day whatever their rank.
CREATE TABLE equipes_suivies (
    equipe INTEGER PRIMARY KEY
);

-- The updates: each official summary with its instant (seconds since 1970, UTC). A history day
-- holds its latest update's figures; the updates keep the hours.
CREATE TABLE historique_releves (
    instant INTEGER PRIMARY KEY,
    jour    TEXT NOT NULL,     -- the calendar day of the listing's local date (yyyy-MM-dd)
    date    TEXT NOT NULL,     -- the listing's date as the date row stores it
    points  INTEGER NOT NULL,  -- the members' points added up
    membres INTEGER NOT NULL   -- members listed
);

-- An update's members whose points or work units changed since the update before it (all of
-- them for the first); points and wu both NULL: the member is not in that update.
CREATE TABLE historique_releves_lignes (
    releve INTEGER NOT NULL,   -- historique_releves.instant
    plieur INTEGER NOT NULL,   -- historique_noms.num
    points INTEGER,
    wu     INTEGER,
    PRIMARY KEY (releve, plieur)
) WITHOUT ROWID;
-- A member's figures at an update are found from the member, not by reading every row.
CREATE INDEX idx_releves_plieur ON historique_releves_lignes(plieur, releve);

-- The team's own line of each team summary, at its instant.
CREATE TABLE equipes_releves (
    instant INTEGER PRIMARY KEY,
    jour    TEXT NOT NULL,
    equipe  INTEGER NOT NULL,
    rang    INTEGER NOT NULL,
    points  INTEGER NOT NULL,
    wu      INTEGER NOT NULL
);

-- What went out of a day's post, part by part, to each service: a part is never sent twice.
-- Neither the webhook address nor the bot token is kept in the base.
CREATE TABLE publications (
    jour    TEXT NOT NULL,         -- the history day posted, yyyy-MM-dd
    service TEXT NOT NULL,         -- 'discord' or 'telegram'
    partie  INTEGER NOT NULL,      -- from 1, in sending order
    envoye  TEXT NOT NULL,         -- when the service took it, UTC, ISO 8601
    PRIMARY KEY (jour, service, partie)
) WITHOUT ROWID;

INSERT INTO parms (path, nb_rec) VALUES ('null', 100);
INSERT INTO "date-vemo-j" (date) VALUES ('');
INSERT INTO "date-vemo-j-1" (date) VALUES ('');
INSERT INTO missing (plieur, folding) VALUES ('dummy', 0);
