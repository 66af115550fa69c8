-- The database work of one daily import, done by the sqlite3 shell from the day's list already
-- split into fields, each name's key already computed (jour.tsv): the import is measured
-- against this. Same durability as the program: default journal, synchronous and cache.
.bail on
BEGIN IMMEDIATE;

-- The missing names of the previous import, down to the dummy row.
DELETE FROM missing WHERE rowid <> (SELECT min(rowid) FROM missing) OR plieur IS NOT 'dummy';

-- Today becomes the previous day, by position, with its date.
DELETE FROM vemo_hier;
INSERT INTO vemo_hier (pos, plieur, folding, points, WU, "qv-ref", date)
    SELECT pos, plieur, folding, points, WU, "qv-ref", date FROM vemo_jour ORDER BY pos, rowid;
UPDATE "date-vemo-j-1" SET date = (SELECT date FROM "date-vemo-j" ORDER BY rowid LIMIT 1)
    WHERE rowid = (SELECT min(rowid) FROM "date-vemo-j-1");
DELETE FROM vemo_jour;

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
UPDATE "date-vemo-j" SET date = '15/03/2024 06:00'
    WHERE rowid = (SELECT min(rowid) FROM "date-vemo-j");

COMMIT;
