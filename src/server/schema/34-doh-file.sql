-- The health department's stock file: the hospital's company code there, beside the upload
-- account's user name and password of the profile.
ALTER TABLE tbHospitalInfo ADD COLUMN DOHCompanyCode VARCHAR(20);
