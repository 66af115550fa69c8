-- The tables of a database written before the history and the team number (vemo 1.1), for the
-- tests of the schema upgrade.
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
    path   TEXT,
    nb_rec REAL
);

INSERT INTO parms (path, nb_rec) VALUES ('null', 100);
INSERT INTO "date-vemo-j" (date) VALUES ('');
INSERT INTO "date-vemo-j-1" (date) VALUES ('');
INSERT INTO missing (plieur, folding) VALUES ('dummy', 0);
