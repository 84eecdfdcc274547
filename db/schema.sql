-- The tables the game server uses, for the database its settings name (db_name, "zyt" when
-- not set). Load it into that database with the standard client:
--
--   mariadb -u zyt -p zyt < db/schema.sql
--
-- Loading it again changes nothing. Statements that insert positional values rely on the
-- column order of kills, ignorePlayer and pmerchdump; the cross-server chat pull reads chat's
-- columns by position.

-- Items waiting for an account; delReceived is set once a character has taken the item.
CREATE TABLE IF NOT EXISTS delivery (
  delNr INT NOT NULL AUTO_INCREMENT,
  delTo VARCHAR(64) NOT NULL,
  delToIsAccount TINYINT NOT NULL DEFAULT 1,
  delNote VARCHAR(255) NOT NULL DEFAULT '',
  delItem VARCHAR(255) NOT NULL,
  delQty INT NOT NULL,
  delReceived TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (delNr),
  KEY delivery_waiting (delTo, delReceived)
) ENGINE=InnoDB;
-- The server a delivery to a character is meant for (deliveries to an account go to any).
ALTER TABLE delivery ADD COLUMN IF NOT EXISTS delServer VARCHAR(32) NOT NULL DEFAULT '';

-- Paid experience bonuses: each server runs its rows with minutes left one after the other,
-- in row order, counting a minute off each minute. bonusValue is the multiplier as text.
CREATE TABLE IF NOT EXISTS bonus (
  bonusNr INT NOT NULL AUTO_INCREMENT,
  bonusValue VARCHAR(16) NOT NULL,
  bonusOwner VARCHAR(64) NOT NULL,
  bonusMinutesLeft INT NOT NULL,
  bonusServer VARCHAR(32) NOT NULL,
  bonusType VARCHAR(8) NOT NULL DEFAULT 'xp',
  PRIMARY KEY (bonusNr),
  KEY bonus_running (bonusServer, bonusType, bonusMinutesLeft)
) ENGINE=InnoDB;

-- Global chat on its way to another server: the sender's account and "<tag>:<message>".
CREATE TABLE IF NOT EXISTS chat (
  chat_nr INT NOT NULL AUTO_INCREMENT,
  chat_to_server_id VARCHAR(32) NOT NULL,
  chat_from_account VARCHAR(64) NOT NULL,
  chat_text TEXT NOT NULL,
  PRIMARY KEY (chat_nr),
  KEY chat_addressed (chat_to_server_id, chat_nr)
) ENGINE=InnoDB;
-- When the row was written: rows nobody takes are deleted by their age. Invisible, so that
-- the servers' positional inserts and reads of the table stay as they are.
ALTER TABLE chat ADD COLUMN IF NOT EXISTS chat_made TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP INVISIBLE;

-- Monsters killed per character, monster, server and day.
CREATE TABLE IF NOT EXISTS kills (
  name VARCHAR(64) NOT NULL,
  code INT NOT NULL,
  killName VARCHAR(128) NOT NULL,
  count INT NOT NULL,
  server VARCHAR(32) NOT NULL,
  kdate DATE NOT NULL,
  PRIMARY KEY (name, code, killName, server, kdate)
) ENGINE=InnoDB;

-- Paid subscriptions: an account subscribes until subEnd.
CREATE TABLE IF NOT EXISTS subscription (
  subNr INT NOT NULL AUTO_INCREMENT,
  subAccountName VARCHAR(64) NOT NULL,
  subEnd DATETIME NOT NULL,
  PRIMARY KEY (subNr),
  KEY subscription_account (subAccountName, subEnd)
) ENGINE=InnoDB;

-- Accounts whose chat an account does not want to see (igCharName: the character the player
-- named when ignoring).
CREATE TABLE IF NOT EXISTS ignorePlayer (
  igNr INT NOT NULL AUTO_INCREMENT,
  igNote VARCHAR(255) NOT NULL DEFAULT '',
  igIgnorer VARCHAR(64) NOT NULL,
  igCharName VARCHAR(64) NOT NULL,
  igAcctName VARCHAR(64) NOT NULL,
  PRIMARY KEY (igNr),
  KEY ignore_ignorer (igIgnorer)
) ENGINE=InnoDB;

-- What the players' merchants sell, rewritten by each server once a minute for the outside
-- shop. The server inserts the values in this column order.
CREATE TABLE IF NOT EXISTS pmerchdump (
  pServer VARCHAR(32) NOT NULL,
  pName VARCHAR(255) NOT NULL,
  pOwner VARCHAR(64) NOT NULL,
  pX INT NOT NULL,
  pY INT NOT NULL,
  pLocation VARCHAR(255) NOT NULL,
  pItemName VARCHAR(255) NOT NULL,
  pQty INT NOT NULL,
  pPrice INT NOT NULL,
  pLevel INT NOT NULL,
  pType CHAR(1) NOT NULL,
  pSkill VARCHAR(64) NOT NULL,
  pItem VARCHAR(255) NOT NULL,
  KEY pmerchdump_server (pServer)
) ENGINE=InnoDB;

-- Purchases from players' merchants made in the outside shop, carried out and removed by
-- the server named in `server` while the buyer's account is in the game there.
CREATE TABLE IF NOT EXISTS pmerchbuyreq (
  pNr INT NOT NULL AUTO_INCREMENT,
  name VARCHAR(255) NOT NULL,
  owner VARCHAR(64) NOT NULL,
  item VARCHAR(255) NOT NULL,
  qty VARCHAR(16) NOT NULL,
  buyer_account VARCHAR(64) NOT NULL,
  server VARCHAR(32) NOT NULL,
  PRIMARY KEY (pNr),
  KEY pmerchbuyreq_server (server, pNr)
) ENGINE=InnoDB;

-- Mail between characters, written and read outside the game server; the items attached to
-- priority mail (mailPriority 1) are handed to the receiving character in the game.
CREATE TABLE IF NOT EXISTS mail (
  mailNr INT NOT NULL AUTO_INCREMENT,
  mailTo VARCHAR(64) NOT NULL,
  mailFrom VARCHAR(64) NOT NULL,
  mailServer VARCHAR(32) NOT NULL,
  mailPriority TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (mailNr),
  KEY mail_to (mailTo, mailServer)
) ENGINE=InnoDB;

-- Items attached to a mail; attReceived is set once the character has taken the item. The
-- quantity is kept as the writing service gave it and read as a number by the server.
CREATE TABLE IF NOT EXISTS attachment (
  attNr INT NOT NULL AUTO_INCREMENT,
  attMailNr INT NOT NULL,
  attItem VARCHAR(255) NOT NULL,
  attQty VARCHAR(16) NOT NULL,
  attReceived TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (attNr),
  KEY attachment_mail (attMailNr, attReceived)
) ENGINE=InnoDB;

-- Receipts of the moves of goods a game server makes through the database (an item claimed
-- for a character, a purchase taken, a delivery written): each is written in the same
-- transaction as its move, so that a server whose connection broke before the answer came
-- can tell afterwards whether the move happened; each is a random name of its move.
-- A receipt with a kind names a move between this database and the server's saved files
-- that is half done: `server` (its server_id) settles it once its files hold their side,
-- or undoes it at its next start when they never came to (kind 'mail', 'delivery' and
-- 'purchase': the row rowNr of attachment, delivery or pmerchbuyreq claimed for a
-- character; 'sent': a delivery written from goods a character gave). A claimed
-- purchase request stays in pmerchbuyreq until its sale is saved. The others are deleted
-- once the server knows.
CREATE TABLE IF NOT EXISTS moveReceipt (
  receipt VARCHAR(96) NOT NULL,
  made TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (receipt)
) ENGINE=InnoDB;
ALTER TABLE moveReceipt ADD COLUMN IF NOT EXISTS server VARCHAR(32) NOT NULL DEFAULT '';
ALTER TABLE moveReceipt ADD COLUMN IF NOT EXISTS kind VARCHAR(16) NULL DEFAULT NULL;
ALTER TABLE moveReceipt ADD COLUMN IF NOT EXISTS rowNr INT NULL DEFAULT NULL;
-- No row is claimed twice: a 'sent' receipt names no row.
ALTER TABLE moveReceipt ADD UNIQUE KEY IF NOT EXISTS moveReceipt_claim (kind, rowNr);
ALTER TABLE moveReceipt ADD KEY IF NOT EXISTS moveReceipt_server (server, kind);
