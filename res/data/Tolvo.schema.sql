-- The application database as installed on a new device. The application opens it without
-- creating it and issues no table-creating statement.

-- Ids are never reused, also after deletes: request listeners and share jobs carry message ids.
CREATE TABLE IF NOT EXISTS Messages (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    Token TEXT,
    ContactPhoneNumber TEXT,
    Sequence INTEGER,
    Status INTEGER,
    ShareStatus INTEGER,
    Type INTEGER,
    Text TEXT,
    Date TEXT,
    Latitude REAL,
    Longitude REAL,
    HasLocation INTEGER,
    HasImage INTEGER,
    MediaUrl TEXT,
    LocalMediaPath TEXT,
    ThumbnailString TEXT
);
CREATE INDEX IF NOT EXISTS MessagesByContactPhoneNumber ON Messages (ContactPhoneNumber);
CREATE INDEX IF NOT EXISTS MessagesByToken ON Messages (Token);

-- Tolvo is written as the text "1" or "0" and compared with the number 1: INTEGER affinity
-- stores it as a number.
CREATE TABLE IF NOT EXISTS Contacts (
    UserId INTEGER,
    PhoneNumber TEXT,
    OriginalPhoneNumber TEXT,
    Tolvo INTEGER
);

-- One row per attribute.
CREATE TABLE IF NOT EXISTS Configuration (
    Attribute INTEGER PRIMARY KEY,
    Value TEXT
);
