-- The database work of one daily import, done by the sqlite3 shell from the day's list already
-- split into fields, each name's key already computed (jour.tsv), the history's name numbers
-- of the day's row already packed (jour.noms): the import is measured against this. The
-- engine's own bulk path, as the program takes it: the indexes of the tables filled set aside
-- and built again once, a page cache of 16 MiB for the transaction. Same durability as the
-- program: default journal and synchronous.
.bail on
BEGIN IMMEDIATE;
PRAGMA cache_size = -16384;

-- The missing names of the previous import, down to the dummy row.
DELETE FROM missing WHERE rowid <> (SELECT min(rowid) FROM missing) OR plieur IS NOT 'dummy';

-- Today becomes the previous day, by position, with its date.
DELETE FROM vemo_hier;
DROP INDEX idx_pos_hier;
DROP INDEX idx_plieur_hier;
INSERT INTO vemo_hier (pos, plieur, folding, points, WU, "qv-ref", date)
    SELECT pos, plieur, folding, points, WU, "qv-ref", date FROM vemo_jour ORDER BY pos, rowid;
UPDATE "date-vemo-j-1" SET date = (SELECT date FROM "date-vemo-j" ORDER BY rowid LIMIT 1)
    WHERE rowid = (SELECT min(rowid) FROM "date-vemo-j-1");
CREATE INDEX idx_pos_hier    ON vemo_hier(pos);
CREATE INDEX idx_plieur_hier ON vemo_hier(plieur);
DELETE FROM vemo_jour;
DROP INDEX idx_pos_jour;
DROP INDEX idx_plieur_jour;
DROP INDEX idx_missing_plieur;

-- The day's list, each name looked up in the register by its key.
CREATE TEMP TABLE day_list (pos INTEGER, folding INTEGER, plieur TEXT, points TEXT, WU TEXT,
                            key TEXT);
.mode tabs
.import jour.tsv day_list
INSERT INTO vemo_jour (pos, plieur, folding, points, WU, "qv-ref")
    SELECT pos, plieur, folding, points, WU,
           coalesce((SELECT "numéro" FROM plieurs p WHERE p.plieur_ascii = d.key
                     ORDER BY p.rowid LIMIT 1), '???')
    FROM day_list d ORDER BY d.rowid;
INSERT INTO missing (plieur, folding)
    SELECT plieur, folding FROM vemo_jour WHERE "qv-ref" = '???' ORDER BY rowid;
CREATE INDEX idx_pos_jour    ON vemo_jour(pos);
CREATE INDEX idx_plieur_jour ON vemo_jour(plieur);
CREATE INDEX idx_missing_plieur ON missing(plieur);
UPDATE "date-vemo-j" SET date = '15/03/2024 06:00'
    WHERE rowid = (SELECT min(rowid) FROM "date-vemo-j");

-- The day in the history: the names it did not know yet, the rows, the day's row.
DELETE FROM historique_lignes WHERE num >
    (SELECT coalesce(max(premiere + lignes - 1), 0) FROM historique_jours);
CREATE TEMP TABLE history_day AS
    SELECT (SELECT coalesce(max(num), 0) + 1 FROM historique_jours) AS day,
           (SELECT coalesce(max(num), 0) + 1 FROM historique_lignes) AS first;
INSERT OR IGNORE INTO historique_noms (plieur) SELECT plieur FROM day_list ORDER BY rowid;
INSERT INTO historique_lignes (jour, pos, plieur, folding, points, wu)
    SELECT (SELECT day FROM history_day), d.pos, n.num, d.folding, CAST(d.points AS INTEGER),
           CAST(d.WU AS INTEGER)
    FROM day_list d JOIN historique_noms n ON n.plieur = d.plieur ORDER BY d.rowid;
DELETE FROM historique_jours WHERE jour = '2024-03-15';
INSERT INTO historique_jours (num, jour, premiere, lignes, points, plieurs)
    SELECT h.day, '2024-03-15', h.first, count(*), coalesce(sum(l.points), 0),
           readfile('jour.noms')
    FROM history_day h JOIN historique_lignes l ON l.num >= h.first;

COMMIT;
