model end;
