model Bm Real x = 1; end Bm;
