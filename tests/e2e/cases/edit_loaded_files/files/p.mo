package P
end P;
