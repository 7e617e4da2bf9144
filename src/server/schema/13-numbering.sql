-- Document numbers drawn by the server procedures: the last number given per kind of document
-- and, for kinds numbered per location, per location ('' when not per location).
CREATE TABLE tbInvDocCounter (
    DocKind VARCHAR(20) NOT NULL,
    LocationID VARCHAR(10) NOT NULL,
    LastNumber BIGINT NOT NULL,
    PRIMARY KEY (DocKind, LocationID)
);
