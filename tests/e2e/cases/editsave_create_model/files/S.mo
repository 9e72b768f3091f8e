package S type T = Real; end S;
